#include "tests/support/x_display.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using zentrova::test::Observer;
using zentrova::test::PrivateDisplay;

namespace {

// _MOTIF_WM_HINTS: which of a window manager's functions and decorations
// the window wants.
enum : uint32_t {
    kMotifFunctionsGiven = 1u << 0,
    kMotifDecorationsGiven = 1u << 1,
    kFunctionAll = 1u << 0,
    kFunctionMinimise = 1u << 3,
    kFunctionMaximise = 1u << 4,
    kFunctionClose = 1u << 5,
    kDecorationTitle = 1u << 3,
    kDecorationMenu = 1u << 4,
    kDecorationMinimise = 1u << 5,
    kDecorationMaximise = 1u << 6,
};

// WM_NORMAL_HINTS: the flags of a minimum and a maximum size, and where the
// sizes stand in the property.
enum : uint32_t { kMinimumSizeGiven = 1u << 4, kMaximumSizeGiven = 1u << 5 };
enum { kMinimumWidth = 5, kMinimumHeight, kMaximumWidth, kMaximumHeight };

bool holds(const std::vector<uint32_t>& atoms, xcb_atom_t atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

xcb_window_t waitForWindow(const Observer& x, const QString& caption) {
    xcb_window_t found = XCB_NONE;
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && found == XCB_NONE;
         QTest::qWait(20))
        found = x.shownWindowCalled(caption);
    return found;
}

} // namespace

// The portal's start on a desktop without a window manager (a private X
// server of 320 x 240 pixels), as another client of the X server reads it.
TEST(BackdropOnX, ANormalBlackWindowWithATitleBarAndNoButtonsOverTheScreenUnderTheModalScreen) {
    const PrivateDisplay display;
    ASSERT_TRUE(display.up()) << "Xvfb did not start";
    const Observer x(display.name());
    QProcess program;
    program.start(QStringLiteral(ZENTROVA_SHOWN_BACKDROP));
    const xcb_window_t backdrop = waitForWindow(x, QStringLiteral("Zentrova"));
    const xcb_window_t screen = waitForWindow(x, QStringLiteral("Zentrova — Login"));
    ASSERT_NE(backdrop, xcb_window_t{XCB_NONE}) << program.readAllStandardError().toStdString();
    ASSERT_NE(screen, xcb_window_t{XCB_NONE}) << program.readAllStandardError().toStdString();

    // Frame and inside are one here: the whole screen, from its corner.
    EXPECT_EQ(x.position(backdrop), QPoint(0, 0));
    EXPECT_EQ(x.size(backdrop), QSize(320, 240));
    const std::vector<uint32_t> sizes = x.words(backdrop, XCB_ATOM_WM_NORMAL_HINTS);
    ASSERT_GT(sizes.size(), std::size_t{kMaximumHeight});
    EXPECT_EQ(sizes[0] & (kMinimumSizeGiven | kMaximumSizeGiven),
              kMinimumSizeGiven | kMaximumSizeGiven);
    EXPECT_EQ(QSize(int(sizes[kMinimumWidth]), int(sizes[kMinimumHeight])), QSize(320, 240));
    EXPECT_EQ(QSize(int(sizes[kMaximumWidth]), int(sizes[kMaximumHeight])), QSize(320, 240));
    EXPECT_EQ(x.firstPixel(backdrop), 0x000000u); // painted before the screen came

    // A title bar without a window menu or buttons: a window manager may
    // only move it.
    const std::vector<uint32_t> motif = x.words(backdrop, x.atom("_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), std::size_t{3});
    ASSERT_TRUE(motif[0] & kMotifFunctionsGiven);
    EXPECT_EQ(motif[1] & (kFunctionAll | kFunctionMinimise | kFunctionMaximise | kFunctionClose),
              0u);
    if (motif[0] & kMotifDecorationsGiven) {
        EXPECT_TRUE(motif[2] & kDecorationTitle);
        EXPECT_EQ(motif[2] & (kDecorationMenu | kDecorationMinimise | kDecorationMaximise), 0u);
    }

    // A normal window, in the task bar: not a transient, tool or utility
    // window, and not left out of the task bar.
    EXPECT_TRUE(x.property(backdrop, XCB_ATOM_WM_TRANSIENT_FOR).empty());
    for (const uint32_t type : x.words(backdrop, x.atom("_NET_WM_WINDOW_TYPE")))
        EXPECT_EQ(type, x.atom("_NET_WM_WINDOW_TYPE_NORMAL"));
    EXPECT_FALSE(
        holds(x.words(backdrop, x.atom("_NET_WM_STATE")), x.atom("_NET_WM_STATE_SKIP_TASKBAR")));

    // The screen: centred, above the backdrop, modal, owned by the backdrop
    // and without a task bar entry of its own.
    const QPoint offCentre = x.position(screen) + QPoint(100, 50) - QPoint(160, 120);
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << ", " << offCentre.y();
    EXPECT_TRUE(x.stackedAbove(screen, backdrop));
    EXPECT_EQ(x.words(screen, XCB_ATOM_WM_TRANSIENT_FOR), std::vector<uint32_t>{backdrop});
    EXPECT_TRUE(holds(x.words(screen, x.atom("_NET_WM_STATE")), x.atom("_NET_WM_STATE_MODAL")));
    EXPECT_TRUE(holds(x.words(screen, x.atom("_NET_WM_WINDOW_TYPE")),
                      x.atom("_NET_WM_WINDOW_TYPE_UTILITY")));

    // The window manager's close on the backdrop does nothing; the screen's
    // close, handled after it, ends the program, which says whether the
    // backdrop was still shown.
    x.askToClose(backdrop);
    x.askToClose(screen);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}
