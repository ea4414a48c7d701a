#include "common/core/activity_log.h"
#include "common/core/program_names.h"
#include "common/db/connection.h"
#include "common/localdb/local_database.h"
#include "portal/base/logout.h"
#include "portal/session/login_verification.h"
#include "portal/session/session_start.h"
#include "tests/portal/support/portal_fixture.h"
#include "tests/support/wine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace zentrova;
using portal::session::LoginOutcome;
using namespace portal::keys;

namespace {

// The two boxes of a login screen without the screen.
struct Boxes final : portal::session::LoginBoxes {
    QString nameText, passwordText;
    // Holds just the last box that was given the focus, and stays empty when no focus call was
    // made.
    QString focused;
    bool passwordSelected = false;
    QString name() const override { return nameText; }
    void setName(const QString& t) override { nameText = t; }
    QString password() const override { return passwordText; }
    void setPassword(const QString& t) override { passwordText = t; }
    void focusName() override { focused = QStringLiteral("name"); }
    void focusPassword() override { focused = QStringLiteral("password"); }
    void selectWholePassword() override { passwordSelected = true; }
};

// The portal's own version file, in its install folder, at the version the
// server lists.
void installCurrentPortal(test::PortalFixture& portal) {
    // The version rows are inserted in order, so V2.0 is the newest one. It is also the version
    // that seedAcademy lists for Zentrova_Main, and the two must stay equal or the tests that
    // expect a login to succeed are sent to update instead.
    const QString file = portal.context().installPath(QStringLiteral("pversion_2014.mdb"));
    localdb::LocalDatabase::create(file).exec(QStringLiteral(
        "CREATE TABLE pversion (pversion TEXT, version1 INTEGER, version2 INTEGER);"
        "INSERT INTO pversion VALUES ('V1.0', 0, 0); INSERT INTO pversion VALUES ('V2.0', 0, 0);"));
}

// An academy with a student and a teacher.
void seedAcademy(test::PortalFixture& portal) {
    // The accounts differ in one respect each: kim is an active student, lee an active teacher,
    // park is not active, and "Type ID" belongs to an academy without an rpacademy row. The
    // rptutor row repeats lee's name and password, so that a teacher filled in from PC-7 also
    // passes the check against rpuser. The academy number 57 gives the table names C_57 and
    // CCTV_57 used further down.
    portal.server().exec(QStringLiteral(
        "INSERT INTO Brev_p_updateversion VALUES ('Zentrova_Main', 'V2.0', 'V1.9');"
        "INSERT INTO rpuser VALUES ('kim', 'pw1', 'YES', 'S100', '김학생', 'Sunrise', 'Student');"
        "INSERT INTO rpuser VALUES ('lee', 'tpw', 'YES', 'T200', '이선생', 'Sunrise', 'Teacher');"
        "INSERT INTO rpuser VALUES ('park', 'pw3', 'NO', 'S300', '박', 'Sunrise', 'Student');"
        "INSERT INTO rpuser VALUES ('Type ID', 'hint', 'YES', 'S400', 'Hint', 'Nowhere', "
        "'Student');"
        "INSERT INTO rpacademy VALUES (57, 'Sunrise', 'ON', 'NONE', 'NO');"
        "INSERT INTO rptutor VALUES ('PC-7', 'lee', 'tpw');"));
    // The version file lives in the install folder of one fixture and not on the shared server, so
    // a second PC needs its own call of installCurrentPortal.
    installCurrentPortal(portal);
}

LoginOutcome login(test::PortalFixture& portal, const QString& name, const QString& password,
                   Boxes* boxesOut = nullptr) {
    // The boxes are local, and verifyLogin may change them. Copying them out afterwards lets a
    // test look at the text and focus that the user would be left with, while tests that don't
    // care pass nothing.
    Boxes boxes;
    boxes.nameText = name;
    boxes.passwordText = password;
    const LoginOutcome outcome = portal::session::verifyLogin(portal.context(), boxes);
    if (boxesOut)
        *boxesOut = boxes;
    return outcome;
}

} // namespace

// Runs one refused login for each row and checks both what the user is told and the state of the
// boxes. A box with unusable text is emptied and focused while the other keeps its text.
// Well-formed input that matches no active account stays as typed in both boxes.
TEST(Login, RefusalsSayWhyAndPutTheFocusWhereTheUserMustCorrect) {
    const QString apostropheHint =
        QStringLiteral("Apostrophe (') Mark는 사용할 수 없습니다.  글자와 숫자만을 사용하십시오.");
    const QString controlHint =
        QStringLiteral("제어 문자는 사용할 수 없습니다.  글자와 숫자만을 사용하십시오.");
    // The last two members are the texts expected in the boxes after the refusal. For o'kim with
    // pw1 that is an empty name and an untouched pw1.
    const struct {
        QString name, password;
        QString text, title;
        Icon icon;
        const char* focus;
        QString nameAfter, passwordAfter;
    } cases[] = {
        {{},
         QStringLiteral("pw1"),
         QStringLiteral("Type Name."),
         QStringLiteral("Type Name"),
         Icon::Error,
         "name",
         {},
         QStringLiteral("pw1")},
        {QStringLiteral("kim"),
         {},
         QStringLiteral("Type Password."),
         QStringLiteral("Type Password"),
         Icon::Error,
         "password",
         QStringLiteral("kim"),
         {}},
        {QStringLiteral("o'kim"),
         QStringLiteral("pw1"),
         QStringLiteral("사용할 수 없는 이름입니다.\r\n\r\n") + apostropheHint,
         QStringLiteral("Try Different User Name"),
         Icon::Error,
         "name",
         {},
         QStringLiteral("pw1")},
        {QStringLiteral("kim"),
         QStringLiteral("x' or '1'='1"),
         QStringLiteral("사용할 수 없는 기호입니다.\r\n\r\n") + apostropheHint,
         QStringLiteral("Try Different Password"),
         Icon::Error,
         "password",
         QStringLiteral("kim"),
         {}},
        {QStringLiteral("kim"), QStringLiteral("wrong"),
         QStringLiteral("등록된 사용자의 정보를 확인할 수 없습니다."), QStringLiteral("Error"),
         Icon::Error, "password", QStringLiteral("kim"), QStringLiteral("wrong")},
        {QStringLiteral("ki") + QChar(0) + QStringLiteral("m"), // cut at NUL by the driver
         QStringLiteral("pw1"),
         QStringLiteral("사용할 수 없는 이름입니다.\r\n\r\n") + controlHint,
         QStringLiteral("Try Different User Name"),
         Icon::Error,
         "name",
         {},
         QStringLiteral("pw1")},
        {QStringLiteral("kim"),
         QStringLiteral("pw\r\n1"),
         QStringLiteral("사용할 수 없는 기호입니다.\r\n\r\n") + controlHint,
         QStringLiteral("Try Different Password"),
         Icon::Error,
         "password",
         QStringLiteral("kim"),
         {}},
        {QStringLiteral("park"), QStringLiteral("pw3"), // an account that is not active
         QStringLiteral("등록된 사용자의 정보를 확인할 수 없습니다."), QStringLiteral("Error"),
         Icon::Error, "password", QStringLiteral("park"), QStringLiteral("pw3")},
    };
    // Each case gets a fresh fixture, because the messages, settings and seats would otherwise
    // carry over and the count of one message box would fail from the second case on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        test::PortalFixture portal;
        seedAcademy(portal);
        Boxes boxes;
        EXPECT_EQ(login(portal, c.name, c.password, &boxes), LoginOutcome::Refused);
        // An ASSERT is needed here since the next lines index the first box, which would be out of
        // range if no message had been shown.
        ASSERT_EQ(portal.messages.boxes.size(), 1u);
        EXPECT_EQ(portal.messages.boxes[0].text, c.text);
        EXPECT_EQ(portal.messages.boxes[0].title, c.title);
        EXPECT_EQ(portal.messages.boxes[0].icon, c.icon);
        EXPECT_EQ(boxes.focused, QLatin1String(c.focus));
        EXPECT_EQ(boxes.nameText, c.nameAfter);
        EXPECT_EQ(boxes.passwordText, c.passwordAfter);
        // The title tells the two kinds of refusal apart: "Error" marks a failed account check,
        // where the password is selected so that typing replaces it. In the other cases nothing
        // may be selected.
        EXPECT_EQ(boxes.passwordSelected, c.title == QLatin1String("Error"));
        // A refusal must leave nothing that a later program could take for a login: no menu, no
        // seat row and no user number in the settings.
        EXPECT_TRUE(portal.navigator.shown.empty());
        EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7")), 0);
        EXPECT_EQ(portal.settings().read(BrevantaUserID), QString());
    }
}

TEST(Login, ChecksOfTheBoxesRunBeforeAnyStatementWithThem) {
    test::PortalFixture portal;
    seedAcademy(portal);
    EXPECT_EQ(login(portal, QStringLiteral("o'kim"), QStringLiteral("pw1")), LoginOutcome::Refused);
    // The server clock was not touched: no statement of the login ran.
    EXPECT_EQ(portal.server().scalar(QStringLiteral("select KestraDate from KestraTime")),
              QString());
    // A login that succeeds replaces CurrentDate with the server's date at midnight, so finding
    // the fixture's own clock value here shows that this step was not reached.
    EXPECT_EQ(portal.context().session.CurrentDate, portal.clock.now());
}

TEST(Login, OutdatedPortalIsSentToUpdateAndNothingElseHappens) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // The newest row of the version file names a version the server lists
    // only under another product.
    localdb::LocalDatabase::open(portal.context().installPath(QStringLiteral("pversion_2014.mdb")))
        .exec(QStringLiteral("INSERT INTO pversion VALUES ('V3.0', 0, 0)"));
    // Gives V3.0 a row under a different product. A lookup by version alone would find it and let
    // the login pass, so the refusal proves that the product name is part of the lookup.
    portal.server().exec(
        QStringLiteral("INSERT INTO Brev_p_updateversion VALUES ('Other', 'V3.0', '')"));
    EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::Refused);
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    EXPECT_EQ(
        portal.messages.boxes[0].text,
        QStringLiteral(
            "프로그램이 업데이트 되었습니다.\r\n\r\n현재 창을 종료하고 업데이트를 하십시오."));
    EXPECT_EQ(portal.messages.boxes[0].title, QString());
    EXPECT_EQ(portal.messages.boxes[0].icon, Icon::None);

    // A missing version file counts as an unlisted version too.
    QFile::remove(portal.context().installPath(QStringLiteral("pversion_2014.mdb")));
    // The list of boxes is not cleared between the two attempts, so the total of two below means
    // one more message for the missing file.
    EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::Refused);
    EXPECT_EQ(portal.messages.boxes.size(), 2u);
}

TEST(Login, FirstLoginOfAnAcademyCreatesItsTablesAndHandsOverToTheMenu) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // An old date on the server makes the later check meaningful: the session can hold today's
    // date only if the login refreshed KestraTime or did not rely on the stale value.
    portal.server().exec(
        QStringLiteral("UPDATE KestraTime SET KestraDate = '2020-01-01 00:00:00'"));

    // The date is taken before and after the login, and either is accepted, so that a run across
    // midnight does not fail.
    const QDate dayBefore = QDate::currentDate();
    // The name is typed in capitals while the account is stored as kim. The login must still
    // match, and the settings checked below keep the name as typed, KIM, not as stored.
    ASSERT_EQ(login(portal, QStringLiteral("KIM"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    const QDate dayAfter = QDate::currentDate();
    const auto& session = portal.context().session;
    EXPECT_EQ(session.StudentNo, QStringLiteral("S100"));
    EXPECT_EQ(session.UserDisplayName, QStringLiteral("김학생"));
    EXPECT_EQ(session.AcademyName, QStringLiteral("Sunrise"));
    EXPECT_EQ(session.UserKind, QStringLiteral("Student"));
    EXPECT_EQ(session.AcademyNo, 57);
    // The server's date of today, without a time.
    EXPECT_EQ(session.CurrentDate.time(), QTime(0, 0));
    EXPECT_TRUE(session.CurrentDate.date() == dayBefore || session.CurrentDate.date() == dayAfter)
        << session.CurrentDate.toString().toStdString();

    EXPECT_EQ(portal.settings().read(BrevantaUserID), QStringLiteral("S100"));
    EXPECT_EQ(portal.settings().read(BrevantaUserName), QStringLiteral("KIM"));
    EXPECT_EQ(portal.settings().read(CctvOn), QStringLiteral("ON"));
    // Joins both flags into one value, so YESYES needs each of them to be YES. A NULL in either
    // would make the whole result NULL and fail the check as well.
    EXPECT_EQ(portal.server().scalar(
                  QStringLiteral("select Corvane_2016 || Corvane_cctv from rpacademy")),
              QStringLiteral("YESYES"));
    // Both tables exist and number their rows themselves.
    portal.server().exec(QStringLiteral("INSERT INTO C_57 (StudentNo) VALUES ('S100');"
                                        "INSERT INTO CCTV_57 (StudentNo) VALUES ('S100')"));
    // The inserts gave no Autono, so the value 1 must have come from the table's own numbering.
    EXPECT_EQ(portal.server().scalar(QStringLiteral("select Autono from C_57")),
              QStringLiteral("1"));
    EXPECT_EQ(portal.server().scalar(QStringLiteral("select Autono from CCTV_57")),
              QStringLiteral("1"));

    // The seat must carry this PC's number, since that is what later tells a repeated login here
    // from a login on a second PC.
    EXPECT_EQ(portal.server().scalar(
                  QStringLiteral("select comno from currentuser7 where studentno = 'S100'")),
              portal.context().ComputerNo);
    ASSERT_EQ(portal.navigator.shown.size(), 1u);
    EXPECT_EQ(portal.navigator.shown[0], portal::ScreenId::Menu);
    EXPECT_TRUE(portal.messages.boxes.empty());
}

// Creating the table and setting the flag are separate steps, so a login can stop between them.
// The next one must accept a table that already exists and still go on to set the flag; a plain
// create that fails on an existing table would lock the academy out.
TEST(Login, TableLeftBehindByAnInterruptedLoginDoesNotBlockTheNext) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // An earlier login created the table but never set its flag.
    portal.server().exec(QStringLiteral("CREATE TABLE C_57 (recordno smallint)"));
    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    EXPECT_EQ(portal.server().scalar(QStringLiteral("select Corvane_2016 from rpacademy")),
              QStringLiteral("YES"));
}

TEST(Login, PurgeRemovesOnlyThisStudentsRowsTenDaysOld) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // The first login is there to create CCTV_57, which the test then fills. The second login
    // below does the purge that is being tested.
    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    const QDate today = QDate::currentDate();
    // Builds text such as "2024-03-10 08:00:00" for a day the given number of days back. The space
    // at the end of the date format separates it from the time.
    const auto day = [&](int back, const char* time) {
        return today.addDays(-back).toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
    };
    // The second placeholder is used twice, so S100 and S999 both get a row eleven days old, and
    // only the student number can explain why one goes and the other stays. With today as
    // 2024-03-20 the limit is 2024-03-10 00:00:00 inclusive: the rows of 03-09 08:00 and 03-10
    // 00:00 go, and the one of 03-10 08:00 stays.
    for (const char* table : {"CCTV_57", "TV_Academy"})
        portal.server().exec(
            QStringLiteral("INSERT INTO %1 (studentno, vdate) VALUES "
                           "('S100', '%2'), ('S100', '%3'), ('S100', '%4'), ('S999', '%2')")
                .arg(QLatin1String(table), day(11, "08:00:00"), day(10, "00:00:00"),
                     day(10, "08:00:00")));
    portal.navigator.shown.clear();
    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    // The purge counts back from the server's date at login. If midnight passed after the rows
    // were dated, the row meant to stay would be eleven days old and be removed too, so the counts
    // below would be wrong.
    if (portal.context().session.CurrentDate.date() != today)
        GTEST_SKIP()
            << "the day changed while the test ran; its rows were dated for the day before";
    for (const char* table : {"CCTV_57", "TV_Academy"}) {
        SCOPED_TRACE(table);
        // Eleven days and exactly ten days back are gone; later that day stays.
        EXPECT_EQ(portal.server().count(QLatin1String(table), QStringLiteral("studentno = 'S100'")),
                  1);
        EXPECT_EQ(portal.server().count(QLatin1String(table), QStringLiteral("studentno = 'S999'")),
                  1);
    }
}

// Without a date from the server, CurrentDate is still the PC's own clock;
// one running ahead must not cost the student rows that are not ten days old.
TEST(Login, NoServerDateMeansNoPurgeWhenThePcClockRunsAhead) {
    const struct {
        const char* name;
        const char* serverClock;
        const char* reason;
    } cases[] = {
        {"no clock row", "DELETE FROM KestraTime", "no 'Current' row"},
        {"NULL date",
         "CREATE TRIGGER clock_without_date AFTER UPDATE ON KestraTime "
         "BEGIN UPDATE KestraTime SET KestraDate = NULL; END",
         "holds no date"},
    };
    const QString fifteenDaysBack =
        QDate::currentDate().addDays(-15).toString(QStringLiteral("yyyy-MM-dd 08:00:00"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::PortalFixture portal;
        seedAcademy(portal);
        ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")),
                  LoginOutcome::LoggedIn);
        portal.server().exec(QLatin1String(c.serverClock));
        for (const char* table : {"CCTV_57", "TV_Academy"})
            portal.server().exec(QStringLiteral("INSERT INTO %1 (studentno, vdate) VALUES "
                                                "('S100', '%2')")
                                     .arg(QLatin1String(table), fifteenDaysBack));
        // The portal started on a PC whose clock runs 30 days ahead.
        portal.clock = test::FixedClock(QDateTime::currentDateTime().addDays(30));
        portal.context().session.CurrentDate = portal.clock.now();
        portal.navigator.shown.clear();

        const QString logPath = portal.folder.file(QStringLiteral("portal.log"));
        activity_log::openFile(logPath);
        const LoginOutcome outcome = login(portal, QStringLiteral("kim"), QStringLiteral("pw1"));
        activity_log::close();

        EXPECT_EQ(outcome, LoginOutcome::LoggedIn);
        EXPECT_EQ(portal.navigator.shown, std::vector{portal::ScreenId::Menu});
        for (const char* table : {"CCTV_57", "TV_Academy"})
            EXPECT_EQ(portal.server().count(QLatin1String(table)), 1) << table;
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_EQ(text.count(QStringLiteral("not purged")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
    }
}

TEST(Login, SecondPcIsAskedAndBothAnswersEndTheProgram) {
    test::PortalFixture first(QStringLiteral("1111AAAA"));
    seedAcademy(first);
    ASSERT_EQ(login(first, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);

    // Shares the first PC's server, and with it the seat row, but has its own computer number,
    // messages and install folder.
    test::PortalFixture second(first, QStringLiteral("2222BBBB"));
    installCurrentPortal(second);
    // No answer was set, so the question gets the fixture's default, which acts as a no: the
    // program ends and the seat stays with the first PC. The number 1111AAAA appears in the table
    // as 1111-AAAA.
    EXPECT_EQ(login(second, QStringLiteral("kim"), QStringLiteral("pw1")),
              LoginOutcome::ProgramEnded);
    ASSERT_EQ(second.messages.boxes.size(), 1u);
    EXPECT_EQ(second.messages.boxes[0].title, QStringLiteral("User ID Found"));
    EXPECT_EQ(second.messages.boxes[0].text,
              QStringLiteral("두 대의 PC에서 로그인되었습니다.\r\n\r\n<YES>를 클릭하면 전 PC의 "
                             "아이디는 로그 아웃이 됩니다."));
    EXPECT_EQ(second.messages.boxes[0].icon, Icon::Question);
    EXPECT_EQ(second.programEnd.ends, 1);
    EXPECT_EQ(second.server().scalar(QStringLiteral("select comno from currentuser7")),
              QStringLiteral("1111-AAAA"));

    // A yes removes the other PC's row but does not log in here. The program ends all the same,
    // which is why the table is empty afterwards and a further login is needed to take the seat.
    second.messages.setNextAnswer(true);
    EXPECT_EQ(login(second, QStringLiteral("kim"), QStringLiteral("pw1")),
              LoginOutcome::ProgramEnded);
    EXPECT_EQ(second.programEnd.ends, 2);
    EXPECT_EQ(second.server().count(QStringLiteral("currentuser7")), 0);

    EXPECT_EQ(login(second, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    EXPECT_EQ(second.server().scalar(QStringLiteral("select comno from currentuser7")),
              QStringLiteral("2222-BBBB"));
    // Still the two questions from before: the third login found the seat free and had nothing to
    // ask.
    EXPECT_EQ(second.messages.boxes.size(), 2u);
}

// The session rows behind a view whose every read takes a while, as with a
// server far away: two PCs reading at once both finish reading before
// either writes.
void slowSessionRowReads(test::ServerFixture& server) {
    // The table is renamed and a view takes its name, so the code under test needs no change. The
    // recursive count is above zero and filters out no row; it only costs time. A view cannot be
    // written to directly, so the trigger passes inserts on to the real table. There is no such
    // trigger for deletes, which is why the test empties currentuser7_rows itself.
    server.exec(QStringLiteral(
        "ALTER TABLE currentuser7 RENAME TO currentuser7_rows;"
        "CREATE VIEW currentuser7 AS SELECT studentno, comno FROM currentuser7_rows WHERE "
        "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
        "SELECT count(*) FROM n) > 0;"
        "CREATE TRIGGER currentuser7_insert INSTEAD OF INSERT ON currentuser7 BEGIN "
        "INSERT INTO currentuser7_rows VALUES (NEW.studentno, NEW.comno); END;"));
}

TEST(Login, TwoPcsPressingLoginTogetherNeverBothHoldTheSeat) {
    if (test::underWine())
        GTEST_SKIP() << "under wine two connections of one process racing for one SQLite file's "
                        "lock through wine's ODBC bridge to the Linux driver never finish; on a "
                        "PC this lock is SQL Server's";
    using portal::session::SeatOutcome;
    test::PortalFixture pcA(QStringLiteral("1111AAAA"));
    test::PortalFixture pcB(pcA, QStringLiteral("2222BBBB"));
    slowSessionRowReads(pcA.server());
    test::PortalFixture* pcs[] = {&pcA, &pcB};
    for (test::PortalFixture* pc : pcs)
        pc->context().session.StudentNo = QStringLiteral("S100");

    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE(trial);
        pcA.server().exec(QStringLiteral("DELETE FROM currentuser7_rows"));
        std::latch bothConnected(2);
        SeatOutcome outcomes[2] = {SeatOutcome::Held, SeatOutcome::Held};
        QString failures[2];
        std::vector<std::thread> logins;
        for (int i = 0; i < 2; ++i)
            logins.emplace_back([&, i] {
                portal::PortalContext& context = pcs[i]->context();
                try {
                    auto korea = context.open(portal::Role::KestraKorea);
                    bothConnected.arrive_and_wait();
                    outcomes[i] = portal::session::claimSessionRow(context, korea);
                } catch (const std::exception& error) {
                    failures[i] = QString::fromUtf8(error.what());
                }
            });
        for (std::thread& login : logins)
            login.join();
        ASSERT_EQ(failures[0] + failures[1], QString())
            << failures[0].toStdString() << failures[1].toStdString();

        EXPECT_EQ(pcA.server().count(QStringLiteral("currentuser7_rows")), 1);
        // One PC holds the seat; the other was asked the second-PC question.
        EXPECT_NE(outcomes[0], outcomes[1]);
        for (int i = 0; i < 2; ++i) {
            if (outcomes[i] == SeatOutcome::ProgramEnded) {
                EXPECT_EQ(pcs[i]->messages.boxes.back().title, QStringLiteral("User ID Found"));
            }
        }
    }
}

// The TutorCom setting names the PC, and its row in rptutor supplies the teacher. This happens
// with an empty name box, for an empty password as well as for the special one in the list; a
// typed name and password of another user must not be overwritten.
TEST(Login, TeacherIsFilledInOnTheTeachersOwnPc) {
    test::PortalFixture portal;
    seedAcademy(portal);
    portal.settings().write(TutorCom, QStringLiteral("PC-7"));
    for (const QString& password : {QString(), QStringLiteral("kestraok")}) {
        Boxes boxes;
        // The second round finds lee's seat already held by this same PC, and that must not stop
        // the login.
        ASSERT_EQ(login(portal, {}, password, &boxes), LoginOutcome::LoggedIn);
        EXPECT_EQ(boxes.nameText, QStringLiteral("lee"));
        EXPECT_EQ(portal.context().session.UserKind, QStringLiteral("Teacher"));
    }
    // A name typed with another password is the user's own choice.
    Boxes boxes;
    EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1"), &boxes),
              LoginOutcome::LoggedIn);
    EXPECT_EQ(boxes.nameText, QStringLiteral("kim"));
}

// Input is compared as plain text. "Type ID" is a real account here although it looks like a box's
// hint, and its academy has no row in rpacademy, which does not prevent the login.
TEST(Login, HintTextAndInjectionLookingInputAreJustNames) {
    test::PortalFixture portal;
    seedAcademy(portal);
    EXPECT_EQ(login(portal, QStringLiteral("Type ID"), QStringLiteral("hint")),
              LoginOutcome::LoggedIn);
    EXPECT_EQ(portal.context().session.StudentNo, QStringLiteral("S400"));

    const int users = portal.server().count(QStringLiteral("rpuser"));
    // None of these texts holds an apostrophe, because the check of the boxes would refuse that
    // before any statement ran. They get as far as the account check, where % would match every
    // name if the comparison used LIKE.
    for (const QString& name :
         {QStringLiteral("kim\" OR \"1\"=\"1"), QStringLiteral("kim; DROP TABLE rpuser;--"),
          QStringLiteral("kim)--"), QStringLiteral("%")}) {
        // Each text is tried in both boxes, since name and password both reach the server.
        EXPECT_EQ(login(portal, name, QStringLiteral("x OR 1=1")), LoginOutcome::Refused);
        EXPECT_EQ(login(portal, QStringLiteral("kim"), name), LoginOutcome::Refused);
    }
    // An unchanged count shows that the DROP TABLE text was not run.
    EXPECT_EQ(portal.server().count(QStringLiteral("rpuser")), users);
}

TEST(Login, LostServerRefusesWithAMessageAndTheNextLoginWorks) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // Kept so that the same context can be given its working connection back; the second login
    // then shows that the failure left nothing behind that blocks the next attempt.
    const QString server = portal.context().roles.KestraKorea;
    portal.context().roles.KestraKorea = QStringLiteral(
        "Provider=sqloledb;Data Source=127.0.0.1,1;Initial Catalog=k;User Id=u;Password=secret");
    // Limits the wait for a server that does not answer, so that the test stays short.
    portal.context().driver.loginTimeoutSeconds = 2;
    EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::Refused);
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    // The message may name the role, which helps to find the faulty setting, but must not show the
    // password from the connection string.
    EXPECT_FALSE(portal.messages.boxes[0].text.contains(QStringLiteral("secret")));
    EXPECT_TRUE(portal.messages.boxes[0].text.contains(QStringLiteral("KestraKorea")));

    portal.context().roles.KestraKorea = server;
    EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
}

TEST(Logout, ClearsTheHandOverAndFreesTheSeat) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // Two rows that differ in both respects: one has a student on another computer, the other has
    // this computer's number and an empty student. With no user in the session, Logout may remove
    // only the second.
    portal.server().exec(QStringLiteral("INSERT INTO currentuser7 VALUES ('S999', 'other');"
                                        "INSERT INTO currentuser7 VALUES ('', '%1')")
                             .arg(portal.context().ComputerNo));
    // Before any login only this PC's row without a student is touched.
    portal::Logout(portal.context());
    EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7")), 1);

    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    // Written by hand, so that the checks below show Logout clearing these keys as well and not
    // only those the login wrote.
    for (auto key : {CorvaneUserID, CorvaneAcademyNo, KestraUserID})
        portal.settings().write(key, QStringLiteral("x"));
    portal::Logout(portal.context());
    EXPECT_EQ(
        portal.server().count(QStringLiteral("currentuser7"), QStringLiteral("studentno = 'S100'")),
        0);
    // The one remaining row is that of S999, so Logout went by the student and did not empty the
    // table.
    EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7")), 1);
    for (auto key :
         {KestraUserID, BrevantaPassword, BrevantaUserID, CorvaneUserID, CorvaneAcademyNo})
        EXPECT_EQ(portal.settings().read(key), QString()) << key.application << "/" << key.key;
    // The name is kept on purpose of the check, unlike the user number, so it outlives the logout.
    EXPECT_EQ(portal.settings().read(BrevantaUserName), QStringLiteral("kim"));
}

TEST(Logout, FreesTheSeatWithoutAComputerNumberThatTheLoginTook) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // Rows another program wrote without a computer number.
    portal.server().exec(QStringLiteral("INSERT INTO currentuser7 VALUES ('S100', NULL);"
                                        "INSERT INTO currentuser7 VALUES ('S999', NULL)"));
    // A row for the same student with NULL as computer number does not count as a second PC: the
    // login goes through without the question.
    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    EXPECT_TRUE(portal.messages.boxes.empty());
    // In SQL a comparison with NULL is not true, so a logout that only looked for this PC's number
    // would miss a row still holding NULL. The student's row must go whichever way the login took
    // it over, while the NULL row of S999 must stay.
    portal::Logout(portal.context());
    EXPECT_EQ(
        portal.server().count(QStringLiteral("currentuser7"), QStringLiteral("studentno = 'S100'")),
        0);
    EXPECT_EQ(
        portal.server().count(QStringLiteral("currentuser7"), QStringLiteral("studentno = 'S999'")),
        1);

    // Another PC now asks the question once this PC's login holds the seat.
    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    // Created after the login above, on the same server, so it meets a seat that is really held
    // and has to get the question.
    test::PortalFixture other(portal, QStringLiteral("2222BBBB"));
    installCurrentPortal(other);
    EXPECT_EQ(login(other, QStringLiteral("kim"), QStringLiteral("pw1")),
              LoginOutcome::ProgramEnded);
}

TEST(Logout, LeavesTheSeatAnotherPcTookOver) {
    test::PortalFixture pcA(QStringLiteral("1111AAAA"));
    seedAcademy(pcA);
    ASSERT_EQ(login(pcA, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    test::PortalFixture pcB(pcA, QStringLiteral("2222BBBB"));
    installCurrentPortal(pcB);
    pcB.messages.setNextAnswer(true);
    // Two logins are needed on PC B: the yes frees the seat and ends the program, and the next
    // login takes it. PC A's session still holds S100 during all this.
    ASSERT_EQ(login(pcB, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::ProgramEnded);
    ASSERT_EQ(login(pcB, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);

    // The user leaves on PC A, which no longer holds the seat.
    portal::Logout(pcA.context());
    // Both PCs know the same student number, so Logout must also go by the computer number;
    // deleting by student alone would throw out PC B.
    EXPECT_EQ(pcA.server().scalar(QStringLiteral("select comno from currentuser7")),
              QStringLiteral("2222-BBBB"));
}

// The login fills the session and the settings only once the later steps have worked. The failure
// is placed after the account check, at the making of the academy's tables, to show that no
// half-finished login remains.
TEST(Login, AFailureAfterTheUserCheckLeavesTheLoginScreenAsBefore) {
    test::PortalFixture portal;
    seedAcademy(portal);
    // A seat held by another PC. The login fails before it gets to the second-PC question, and the
    // logout at the end must not touch this row.
    portal.server().exec(QStringLiteral("INSERT INTO currentuser7 VALUES ('S100', 'OTHER-PC')"));
    for (auto key : {BrevantaUserID, BrevantaUserName, CctvOn})
        portal.settings().write(key, QStringLiteral("before"));
    // The academy's tables cannot be made: their server is gone.
    portal.context().roles.Kestratable = QStringLiteral("Provider=SQLite;Data Source=") +
                                         portal.folder.file(QStringLiteral("gone/table.db"));

    // SQLite creates a missing database file but not a missing folder, so opening the file under
    // "gone" fails. The outcome is Refused with a single message.
    EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::Refused);
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    const auto& session = portal.context().session;
    // An empty student number is what keeps the following Logout from freeing a seat in the name
    // of S100.
    EXPECT_EQ(session.StudentNo, QString());
    EXPECT_EQ(session.AcademyName, QString());
    EXPECT_EQ(session.AcademyNo, 0);
    for (auto key : {BrevantaUserID, BrevantaUserName, CctvOn})
        EXPECT_EQ(portal.settings().read(key), QStringLiteral("before")) << key.key;

    // EXIT after the failed attempt frees no seat in the user's name.
    portal::Logout(portal.context());
    EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7"),
                                    QStringLiteral("studentno = 'S100' and comno = 'OTHER-PC'")),
              1);
}

TEST(Login, AcademyNumbersAreHeldInFullAndAnInvalidOneIsRefused) {
    // 65593 is 65536 + 57, so cut to 16 bits it would become 57 and point to another academy's
    // tables. 40000 is above 32767 and would turn negative in a signed 16-bit number. 57 is the
    // ordinary case.
    for (const qint64 number : {65593LL, 40000LL, 57LL}) {
        SCOPED_TRACE(number);
        test::PortalFixture portal;
        seedAcademy(portal);
        portal.server().exec(QStringLiteral("UPDATE rpacademy SET autono = %1").arg(number));
        ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")),
                  LoginOutcome::LoggedIn);
        EXPECT_EQ(portal.context().session.AcademyNo, number);
        // Both tables carry the whole number (a missing one fails the check).
        EXPECT_EQ(portal.server().scalar(QStringLiteral("select count(*) from C_%1").arg(number)),
                  QStringLiteral("0"));
        EXPECT_EQ(
            portal.server().scalar(QStringLiteral("select count(*) from CCTV_%1").arg(number)),
            QStringLiteral("0"));
    }
    // Zero and negative numbers are refused before anything is made from them: no session, no
    // settings, no seat and no tables.
    for (const qint64 number : {0LL, -3LL}) {
        SCOPED_TRACE(number);
        test::PortalFixture portal;
        seedAcademy(portal);
        portal.server().exec(QStringLiteral("UPDATE rpacademy SET autono = %1").arg(number));
        EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")),
                  LoginOutcome::Refused);
        ASSERT_EQ(portal.messages.boxes.size(), 1u);
        EXPECT_TRUE(portal.messages.boxes[0].text.contains(QStringLiteral("no valid number")));
        EXPECT_EQ(portal.context().session.StudentNo, QString());
        EXPECT_EQ(portal.settings().read(BrevantaUserID), QString());
        EXPECT_EQ(portal.server().count(QStringLiteral("currentuser7")), 0);
        // In LIKE an underscore stands for any character, so it is escaped to mean itself. The
        // pattern finds names such as C_0 or CCTV_-3, while currentuser7 has no underscore and is
        // not counted.
        EXPECT_EQ(portal.server().count(QStringLiteral("sqlite_master"),
                                        QStringLiteral("name like 'C%\\_%' escape '\\'")),
                  0);
    }
}

// The flags alone are not proof that the tables exist. The login has to make them even when both
// flags already say YES.
TEST(Login, AcademyTablesThatTheFlagsClaimButAreMissingAreMade) {
    test::PortalFixture portal;
    seedAcademy(portal);
    portal.server().exec(QStringLiteral("UPDATE rpacademy SET Corvane_2016 = 'YES', "
                                        "Corvane_cctv = 'YES'"));
    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
    // An empty table gives 0, whereas a missing one makes the statement fail, so this checks
    // existence as well as content.
    EXPECT_EQ(portal.server().scalar(QStringLiteral("select count(*) from C_57")),
              QStringLiteral("0"));
    EXPECT_EQ(portal.server().scalar(QStringLiteral("select count(*) from CCTV_57")),
              QStringLiteral("0"));
    // The next login finds them and goes on as usual.
    ASSERT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::LoggedIn);
}

TEST(Login, ADamagedPortalVersionFileIsNamedBesideTheUpdateMessage) {
    test::PortalFixture portal;
    seedAcademy(portal);
    const QString file = portal.context().installPath(programs::PortalVersionFile);
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    EXPECT_EQ(login(portal, QStringLiteral("kim"), QStringLiteral("pw1")), LoginOutcome::Refused);
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    EXPECT_EQ(portal.messages.boxes[0].text,
              QStringLiteral("프로그램이 업데이트 되었습니다.\r\n\r\n현재 창을 종료하고 업데이트를 "
                             "하십시오.\r\n\r\nThe version file %1 cannot be read.")
                  .arg(QDir::toNativeSeparators(file)));
}

// The name comes from the rptutor table and not from the keyboard, so the check for control
// characters must also cover what was filled in. The tab after lee leads to the same refusal as
// typed text, and the name box ends up empty.
TEST(Login, ATeacherFilledInWithAControlCharacterIsRefused) {
    test::PortalFixture portal;
    seedAcademy(portal);
    portal.server().exec(
        QStringLiteral("INSERT INTO rptutor VALUES ('PC-8', 'lee' || char(9), 'tpw')"));
    portal.settings().write(TutorCom, QStringLiteral("PC-8"));
    Boxes boxes;
    EXPECT_EQ(login(portal, {}, {}, &boxes), LoginOutcome::Refused);
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    EXPECT_EQ(portal.messages.boxes[0].title, QStringLiteral("Try Different User Name"));
    EXPECT_EQ(boxes.nameText, QString());
}
