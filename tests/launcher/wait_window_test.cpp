#include "launcher/wait_window.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using zentrova::launcher::WaitWindow;

TEST(WaitWindow, IsASmallBorderlessWindowWithItsOwnPictures) {
    WaitWindow wait;
    EXPECT_EQ(wait.size(), QSize(300, 180));
    EXPECT_EQ(wait.windowFlags() & Qt::WindowType_Mask, Qt::Tool); // no task bar entry
    EXPECT_TRUE(wait.windowFlags().testFlag(Qt::FramelessWindowHint));

    EXPECT_EQ(wait.waitPicture()->pos(), QPoint(0, 0));
    EXPECT_EQ(wait.waitPicture()->size(), QSize(300, 180));
    EXPECT_FALSE(wait.barPicture()->pixmap().isNull());
    EXPECT_EQ(wait.barPicture()->parentWidget(), wait.waitPicture());
    EXPECT_EQ(wait.label()->text(), QStringLiteral("Please Wait..."));
    EXPECT_EQ(wait.label()->font().family(), QStringLiteral("Tahoma"));
    EXPECT_DOUBLE_EQ(wait.label()->font().pointSizeF(), 9.75);
}

TEST(WaitWindow, PressesGoOnceWhenShown) {
    WaitWindow wait;
    int goes = 0;
    QObject::connect(&wait, &WaitWindow::go, [&] { ++goes; });
    QTest::qWait(50); // not yet on screen: the gate waits for the window
    EXPECT_EQ(goes, 0);

    wait.show();
    for (QDeadlineTimer deadline(10000); goes == 0 && !deadline.hasExpired();)
        QTest::qWait(5);
    QTest::qWait(100); // ten more ticks' worth: the timer has stopped
    EXPECT_EQ(goes, 1);
}
