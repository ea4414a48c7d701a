/*
 * Drives the program menu with simulated mouse events against a PortalFixture and reads the
 * outcome from what the fixture records: screens asked for, programs started, message boxes and
 * portal ends. A test fills the session first and then builds the menu, because construction
 * already settles which items are hidden and which background is used. A background left in
 * pendingMenuBackground is used up by the first menu built, so a second menu falls back to
 * startprogram.jpg. Hovering is followed step by step on one menu, since the effect of a move
 * depends on the moves before it.
 */
#include "common/ui/picture_button.h"
#include "portal/catalog/course_table.h"
#include "portal/screens/course_list.h"
#include "portal/screens/program_menu.h"
#include "tests/portal/support/portal_fixture.h"
#include "tests/support/mouse.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrova::portal;
namespace test = zentrova::test;
using zentrova::test::PortalFixture;

namespace {

// Call this before building a screen. S1001 and academy 7 are the values the exit test relies on:
// its row for S1001 stands in the table currentuser7.
void logIn(PortalFixture& portal, const char* userKind) {
    portal.context().session.StudentNo = QStringLiteral("S1001");
    portal.context().session.AcademyNo = 7;
    portal.context().session.UserKind = QString::fromLatin1(userKind);
}

QString startProgram(PortalFixture& portal) {
    return portal.context().installPath(QStringLiteral("\\interface\\startprogram.jpg"));
}

class ProgramMenuTest : public ::testing::Test {
protected:
    PortalFixture portal;
    // Initialised from portal's configuration, so it must stay declared after portal.
    catalog::CourseTable courses{catalog::CourseNames::fromConfig(portal.context().config)};
};

} // namespace

TEST_F(ProgramMenuTest, TeacherItemsShowOnlyForTeachersAlsoUnderTheLoginTheme) {
    const QString theme =
        portal.context().installPath(QStringLiteral("\\interface\\Winter_2026.jpg"));
    // The lower-case "teacher" must count as no teacher, so the two items stay hidden for it as
    // for "Student".
    for (const char* kind : {"Student", "teacher", "Teacher"}) {
        logIn(portal, kind);
        portal.context().pendingMenuBackground = theme;
        screens::ProgramMenu menu(portal.context(), courses);
        const bool teacher = QByteArray(kind) == "Teacher"; // exact comparison
        // The menu is not shown, so isVisible would be false for any child; isHidden tells whether
        // the item itself was hidden.
        EXPECT_EQ(menu.lblTeacher->isHidden(), !teacher) << kind;
        EXPECT_EQ(menu.picMenu[3]->isHidden(), !teacher) << kind;
        EXPECT_EQ(menu.lblTeacher->text(), QStringLiteral("Teacher Only"));
        EXPECT_EQ(menu.backgroundPath(), theme);
        EXPECT_TRUE(portal.context().pendingMenuBackground.isEmpty());
    }
    // The last menu emptied pendingMenuBackground, so this one gets the default picture.
    screens::ProgramMenu menu(portal.context(), courses);
    EXPECT_EQ(menu.backgroundPath(), startProgram(portal));
    EXPECT_EQ(menu.size(), QSize(1000, 700));
    EXPECT_EQ(menu.Label6->text(), QStringLiteral("Select Program"));
}

TEST_F(ProgramMenuTest, GoingToTheCourseListAndBackReloadsTheMenu) {
    logIn(portal, "Teacher");
    portal.context().pendingMenuBackground =
        portal.context().installPath(QStringLiteral("\\interface\\Winter_2026.jpg"));
    {
        // The block destroys the first menu after picture 4 was hovered, so the later menu can be
        // checked for taking over none of that.
        screens::ProgramMenu menu(portal.context(), courses);
        test::moveMouseOver(menu.picMenu[4]);
        QTest::mouseClick(menu.picMenu[2], Qt::LeftButton);
        EXPECT_EQ(menu.result(), QDialog::Accepted);
    }
    ASSERT_EQ(portal.navigator.shown, std::vector<ScreenId>{ScreenId::CourseList});
    {
        screens::CourseListScreen list(portal.context(), courses);
        QTest::mouseClick(list.picClose, Qt::LeftButton);
        EXPECT_EQ(list.result(), QDialog::Accepted);
    }
    ASSERT_EQ(portal.navigator.shown.back(), ScreenId::Menu);

    screens::ProgramMenu again(portal.context(), courses);
    EXPECT_EQ(again.backgroundPath(), startProgram(portal));
    EXPECT_EQ(again.hover().hoverArmed(), 1);
    EXPECT_EQ(again.hover().restoreArmed(), 1);
    EXPECT_FALSE(again.picMenu[4]->isLit());
    EXPECT_FALSE(again.picMenu[3]->isHidden());
}

TEST_F(ProgramMenuTest, TheBackgroundNeverRestoresThePrepPicture) {
    logIn(portal, "Teacher");
    screens::ProgramMenu menu(portal.context(), courses);
    EXPECT_EQ(menu.picMenu[4]->normalPath(), screens::ProgramMenu::prepPicture());
    EXPECT_FALSE(menu.picMenu[4]->pixmap().isNull()) << "the picture kept with the program";

    // From here the order of moves matters. Crossing the background lets the next picture light
    // up: 4, background, 0 leaves both 4 and 0 lit, because 4 is not restored.
    test::moveMouseOver(menu.picMenu[4]);
    EXPECT_TRUE(menu.picMenu[4]->isLit());
    test::moveMouseOver(&menu);
    EXPECT_TRUE(menu.picMenu[4]->isLit());
    test::moveMouseOver(menu.picMenu[0]);
    EXPECT_TRUE(menu.picMenu[0]->isLit());
    EXPECT_TRUE(menu.picMenu[4]->isLit());

    // Guarded: straight from one picture to the next lights nothing new.
    test::moveMouseOver(menu.picMenu[2]);
    EXPECT_FALSE(menu.picMenu[2]->isLit());
    test::moveMouseOver(&menu);
    test::moveMouseOver(menu.picMenu[2]);
    EXPECT_TRUE(menu.picMenu[2]->isLit());
    // Picture 0, unlike 4, has gone back to its normal look by now.
    EXPECT_FALSE(menu.picMenu[0]->isLit());
    test::moveMouseOver(&menu);
    test::moveMouseOver(menu.picClose);
    EXPECT_TRUE(menu.picClose->isLit());
    EXPECT_FALSE(menu.picMenu[2]->isLit());
}

TEST_F(ProgramMenuTest, EachLaunchPictureStartsItsProgramAndTheMenuStaysOpen) {
    logIn(portal, "Teacher");
    // Same order as pictures 0, 3 and 4 clicked below, since started is compared as a sequence.
    const char* const executables[] = {"C:\\Meridan\\Brevanta\\Zentrova_2.exe",
                                       "C:\\Meridan\\Brev_Manager\\Zentrova_Manager_2016_2.exe",
                                       "C:\\Ardenly_2016\\Ardenly_2016_2.exe"};
    std::vector<QString> expected;
    for (const char* executable : executables)
        expected.push_back(portal.writeFile(QString::fromLatin1(executable)));
    // Without version files the programs start without the version check.
    screens::ProgramMenu menu(portal.context(), courses);
    for (int picture : {0, 3, 4})
        QTest::mouseClick(menu.picMenu[picture], Qt::LeftButton);

    EXPECT_EQ(portal.starter.started, expected);
    // Accepted would be 1, the result when a picture leaves for another screen.
    EXPECT_EQ(menu.result(), 0);
    EXPECT_TRUE(portal.navigator.shown.empty());
    EXPECT_TRUE(portal.messages.boxes.empty());
}

TEST_F(ProgramMenuTest, ExitLogsOutAndEndsThePortal) {
    logIn(portal, "Student");
    // The second row belongs to another student and must survive, so the delete has to filter by
    // studentno: two rows before, one after.
    portal.server().exec(QStringLiteral("insert into currentuser7 (studentno, comno) values "
                                        "('S1001', '1234-5678'), ('S2002', 'x')"));
    portal.settings().write(keys::BrevantaUserID, QStringLiteral("S1001"));
    portal.settings().write(keys::CorvaneUserID, QStringLiteral("S1001"));
    screens::ProgramMenu menu(portal.context(), courses);

    QTest::mouseClick(menu.picClose, Qt::LeftButton);

    EXPECT_EQ(portal.programEnd.ends, 1);
    EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7"),
                                    QStringLiteral("studentno = 'S1001'")),
              0);
    EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7")), 1);
    EXPECT_TRUE(portal.settings().read(keys::BrevantaUserID).isEmpty());
    EXPECT_TRUE(portal.settings().read(keys::CorvaneUserID).isEmpty());

    // A close request of the window system (Alt+F4) is the same exit.
    screens::ProgramMenu again(portal.context(), courses);
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Zentrova — Programs"));
    // ends counts across both menus, so this second exit takes it from 1 to 2.
    again.close();
    EXPECT_EQ(portal.programEnd.ends, 2);
}
