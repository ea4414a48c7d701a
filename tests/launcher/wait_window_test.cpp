#include "common/platform/tool_window.h"
#include "launcher/wait/wait_picture.h"
#include "launcher/wait/wait_window.h"

#include <QColor>
#include <QSize>
#include <cstring>
#include <gtest/gtest.h>

using zentrova::launcher::WaitWindow;

namespace {

QColor pixelAt(const QByteArray& picture, int width, int x, int y) {
    QRgb rgb = 0;
    std::memcpy(&rgb, picture.constData() + (qsizetype(y) * width + x) * 4, 4);
    return QColor::fromRgb(rgb);
}

} // namespace

TEST(WaitWindow, IsItsCompiledInPictureWithWhiteLettersCentredOutOfTheTaskBar) {
    const auto look = WaitWindow::look();
    EXPECT_EQ(QSize(look.width, look.height), QSize(300, 180));
    EXPECT_EQ(look.picture.size(), 300 * 180 * 4);
    EXPECT_TRUE(look.centred);

    if (zentrova::platform::toolWindowsDrawLabels()) {
        // The system draws it, in the PC's own font.
        EXPECT_EQ(look.label.text, QStringLiteral("Please Wait..."));
        EXPECT_EQ(look.label.family, QStringLiteral("Tahoma"));
        EXPECT_DOUBLE_EQ(look.label.points, 9.75);
        EXPECT_EQ(look.label.box, QRect(0, 76, 300, 20));
        return;
    }
    // "Please Wait..." in the band of the label, on the picture's dark blue;
    // nothing as light above or below it but the letters.
    EXPECT_TRUE(look.label.text.isEmpty());
    const auto whiteish = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < look.width; ++x) {
                const QColor c = pixelAt(look.picture, look.width, x, y);
                count += c.red() > 220 && c.green() > 220 && c.blue() > 220;
            }
        return count;
    };
    EXPECT_GT(whiteish(76, 96), 20);
    EXPECT_EQ(whiteish(62, 76), 0);
    EXPECT_EQ(whiteish(96, 104), 0);
    EXPECT_LT(pixelAt(look.picture, look.width, 5, 86).lightness(), 100);
}

TEST(WaitWindow, HandsOverToTheGateWithItsTimerStoppedAndIsUnloadedByIt) {
    WaitWindow wait;
    EXPECT_FALSE(wait.ticking()); // not yet shown: the gate waits for the window
    wait.showUntilGo();
    EXPECT_FALSE(wait.ticking()); // the timer stopped, so the gate runs once
    wait.hide();
    EXPECT_FALSE(wait.shown());
}
