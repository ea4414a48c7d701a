/*
 * Checks, for six ways of leaving the portal, which setting keys are emptied, in what order, and
 * whether the server is told. A case gets a fresh fixture with two session rows, calls leavePortal
 * once, and compares the recorded writes, the count of program ends and the rows left.
 */
#include "common/db/connection.h"
#include "portal/base/logout.h"
#include "tests/portal/support/portal_fixture.h"

#include <gtest/gtest.h>

using namespace zentrova;
using portal::PortalExit;

TEST(PortalExits, EachClearsExactlyItsKeysInOrderThenEnds) {
    // A recorded write reads "section/key=value", so a text that stops at "=" stands for a key
    // written with an empty value.
    const std::vector<QString> logout{
        QStringLiteral("KestraUser/UserID="), QStringLiteral("Brevanta/Password="),
        QStringLiteral("Brevanta/UserID="), QStringLiteral("Corvane2013/UserID="),
        QStringLiteral("Corvane2013/AcademyNo=")};
    // Extra keys go after the logout list without removing repeats: the help menu expects 5 + 4 =
    // 9 writes, with Brevanta/UserID among them twice.
    const auto logoutThen = [&](std::initializer_list<const char*> keys) {
        std::vector<QString> writes = logout;
        for (const char* key : keys)
            writes.push_back(QLatin1String(key) + QLatin1Char('='));
        return writes;
    };
    const struct {
        const char* name;
        PortalExit exit;
        std::vector<QString> writes;
        bool logsOut;
    } cases[] = {
        {"login screen", PortalExit::LoginScreen, logout, true},
        {"program menu", PortalExit::ProgramMenu, logout, true},
        {"help menu", PortalExit::HelpMenu,
         logoutThen({"Brevanta/UserID", "KestraUser/UserID", "Corvane2013/UserID",
                     "Corvane2013/AcademyType"}),
         true},
        {"audio check menu", PortalExit::AudioMenu,
         logoutThen({"KestraUser/UserID", "Brevanta/UserID", "Corvane2013/UserID",
                     "Corvane2013/AcademyType"}),
         true},
        {"update manager", PortalExit::UpdateManager,
         logoutThen({"Brevanta/UserID", "Brevanta/AcademyType", "Corvane2013/UserID",
                     "Corvane2013/AcademyType"}),
         true},
        {"speaker and recording test",
         PortalExit::AudioTest,
         {QStringLiteral("Corvane2013/UserID="), QStringLiteral("Corvane2013/Password=")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::PortalFixture portal;
        // The second row belongs to another PC, so a delete that is too wide leaves 0 rows and a
        // missing one leaves 2.
        portal.server().exec(
            QStringLiteral("insert into currentuser7 (studentno, comno) values ('', '%1'), "
                           "('S2002', 'y')")
                .arg(portal.context().ComputerNo));
        // The setup above may write settings and open connections itself, so both records start
        // afresh just before the call under test.
        portal.settingWrites().clear();
        db::resetStats();

        portal::leavePortal(portal.context(), c.exit);

        EXPECT_EQ(portal.settingWrites(), c.writes);
        EXPECT_EQ(portal.programEnd.ends, 1);
        // A logout frees this PC's session row; the audio tests never reach the server.
        EXPECT_EQ(db::stats().opens, c.logsOut ? 1 : 0);
        EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7")), c.logsOut ? 1 : 2);
    }
}
