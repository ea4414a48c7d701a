#include "launcher/wait/wait_window.h"
#include "tests/support/x_display.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using zentrova::launcher::WaitWindow;
using zentrova::test::Observer;
using zentrova::test::PrivateDisplay;

// The wait window as another client of the X server sees it: the picture
// itself, pixel for pixel, in the middle of the screen, without border or
// task bar entry, named after the launcher.
TEST(WaitWindow, ShowsThePicturePixelForPixelInTheMiddleOfTheScreen) {
    const PrivateDisplay display;
    ASSERT_TRUE(display.up()) << "Xvfb did not start";
    const Observer x(display.name());
    const auto look = WaitWindow::look();

    WaitWindow wait;
    wait.showUntilGo();
    ASSERT_TRUE(wait.shown());
    const xcb_window_t shown = x.windowCalled(look.caption);
    ASSERT_NE(shown, xcb_window_t{XCB_NONE});
    const QSize size(look.width, look.height);
    EXPECT_EQ(x.size(shown), size);
    EXPECT_EQ(x.position(shown), QPoint(320 / 2 - 1 - 150, 240 / 2 - 1 - 90));

    std::vector<uint32_t> expected(static_cast<std::size_t>(look.width) * look.height);
    std::memcpy(expected.data(), look.picture.constData(), expected.size() * 4);
    for (uint32_t& pixel : expected)
        pixel &= 0xffffff;
    EXPECT_TRUE(x.pixels(shown, size) == expected);

    const std::vector<uint32_t> motif = x.words(shown, x.atom("_MOTIF_WM_HINTS"));
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[2], 0u); // no decorations
    EXPECT_EQ(x.words(shown, x.atom("_NET_WM_STATE")),
              std::vector<uint32_t>{x.atom("_NET_WM_STATE_SKIP_TASKBAR")});
    EXPECT_EQ(x.words(shown, x.atom("_NET_WM_PID")),
              std::vector<uint32_t>{static_cast<uint32_t>(QCoreApplication::applicationPid())});
    const std::vector<char> windowClass = x.property(shown, XCB_ATOM_WM_CLASS);
    const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
    EXPECT_EQ(QByteArray(windowClass.data(), qsizetype(windowClass.size())),
              program + '\0' + program + '\0');

    wait.hide();
    EXPECT_FALSE(x.viewable(shown));
}
