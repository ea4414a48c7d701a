/*
 * Exercises the connection layer against real endpoints: a throwaway SQLite file for the fixture's
 * tests, and loopback ports for login failures that need no database. A typical test opens a
 * connection from a connection string, runs SQL with bound parameters and checks the rows, the
 * affected-row count or the DbError. Kept connections and the counters behind stats() belong to
 * the whole process, so the fixture closes idle connections and resets the counters before each of
 * its tests. The later tests add a lock held through a second SQLite handle and the end of the
 * process itself, to check time limits and orderly logout.
 */
#include "common/core/program_end.h"
#include "common/db/connection.h"
#include "common/db/odbc_handles.h"
#include "tests/common/db/statements_past_limit.h"
#include "tests/support/temp_env.h"
#include "tests/support/wine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>

using namespace zentrova::db;

namespace {

const DriverSettings kDriver;

// A fresh SQLite server file per test, reached through the SQLite ODBC
// driver exactly as the programs reach the embedded default.
class SqliteServer : public ::testing::Test {
protected:
    void SetUp() override {
        Connection::closeIdleConnections();
        // Tests compare stats() with exact numbers, such as two opens on one physical connection,
        // so counts from earlier tests must not carry over.
        resetStats();
        // An empty file is an empty SQLite server; a missing one is never made.
        path_ = dir_.write(QStringLiteral("server.db"), {});
        // The quotes keep a semicolon or space in the folder's path inside the value. The password
        // serves as a marker that error messages must not contain.
        string_ =
            QStringLiteral("Provider=SQLite;Data Source=\"%1\";Password=Hunter2Pw").arg(path_);
    }
    // Fixture members are destroyed after TearDown, so pooled connections let go of the database
    // file before dir_ goes.
    void TearDown() override { Connection::closeIdleConnections(); }

    // Each call passes the same role, string and settings, so a later call can take over the
    // physical connection that an earlier one gave back.
    Connection open() { return Connection::open(QStringLiteral("KestraKorea"), string_, kDriver); }

    zentrova::test::TempFolder dir_;
    QString path_;
    QString string_;
};

} // namespace

TEST_F(SqliteServer, KoreanTextRoundTripsThroughBoundParameters) {
    auto db = open();
    EXPECT_EQ(db.dialect().kind(), Dialect::Kind::Sqlite);
    db.execute(QStringLiteral(
        "create table rpuser (studentno nvarchar(20), name nvarchar(50), memo nvarchar(4000))"));
    // Mixes Hangul, accented Latin letters and an emoji that needs two UTF-16 units, so a detour
    // through an ANSI code page or a split surrogate pair would change the text.
    const QString name = QStringLiteral("김철수 홍길동 – Ünïcødé 😀");
    // Longer than the column's declared 4000 characters. SQLite does not enforce that length, so
    // the text must come back whole; a read that stopped at the declared size or after one buffer
    // would fail here.
    const QString longText =
        QString(QStringLiteral("가나다라마바사아자차카타파하")).repeated(800); // 11,200 chars
    EXPECT_EQ(
        db.execute(QStringLiteral("insert into rpuser (studentno, name, memo) values (?, ?, ?)"),
                   {QStringLiteral("학생01"), name, longText}),
        1);

    const Result byName = db.query(QStringLiteral("select * from rpuser where name = ?"), {name});
    ASSERT_EQ(byName.rows.size(), 1u);
    EXPECT_EQ(byName.first().text(QStringLiteral("studentno")), QStringLiteral("학생01"));
    EXPECT_EQ(byName.first().text(QStringLiteral("name")), name);
    EXPECT_EQ(byName.first().text(QStringLiteral("memo")), longText);

    // Korean inside the statement text itself.
    const Result literal =
        db.query(QStringLiteral("select name from rpuser where studentno = '학생01'"));
    ASSERT_EQ(literal.rows.size(), 1u);
    EXPECT_EQ(literal.first().text(QStringLiteral("NAME")), name);
}

TEST_F(SqliteServer, NullsAndEmptyTexts) {
    auto db = open();
    db.execute(
        QStringLiteral("create table t (id int, a nvarchar(10), b nvarchar(10), d datetime)"));
    // The invalid QVariants for a and d are bound as NULL, while the null QString for b is bound
    // as a text of length zero.
    db.execute(QStringLiteral("insert into t values (?, ?, ?, ?)"),
               {1, QVariant(), QString(), QVariant()});
    const Result r = db.query(QStringLiteral("select * from t"));
    ASSERT_EQ(r.rows.size(), 1u);
    const Row& row = r.first();
    EXPECT_TRUE(row.isNull(QStringLiteral("a")));
    EXPECT_FALSE(row.value(QStringLiteral("a")).isValid());
    EXPECT_EQ(row.text(QStringLiteral("a")), QString());
    // NULL yields the caller's fallback, so -7 comes back and a NULL can be told from a stored 0.
    EXPECT_EQ(row.integer(QStringLiteral("a"), -7), -7);
    EXPECT_FALSE(row.dateTime(QStringLiteral("d")).isValid());
    // A null QString is the empty text, not NULL.
    EXPECT_FALSE(row.isNull(QStringLiteral("b")));
    EXPECT_EQ(row.text(QStringLiteral("b")), QString());
    // Lets the server judge the stored values, so a mistake in binding cannot be hidden by a
    // matching mistake in reading.
    EXPECT_EQ(db.query(QStringLiteral("select * from t where a is null and b = ''")).rows.size(),
              1u);
}

TEST_F(SqliteServer, FieldsByNameIgnoreCase) {
    auto db = open();
    db.execute(QStringLiteral(
        "create table rptutor (TutorNo nvarchar(20), StudentName nvarchar(50), Page2 smallint)"));
    db.execute(QStringLiteral("insert into rptutor values (?, ?, ?)"),
               {QStringLiteral("T1"), QStringLiteral("이영희"), 42});
    const Row row = db.query(QStringLiteral("select * from rptutor")).first();
    EXPECT_TRUE(row.has(QStringLiteral("tutorno")));
    EXPECT_TRUE(row.has(QStringLiteral("STUDENTNAME")));
    EXPECT_FALSE(row.has(QStringLiteral("nothing")));
    EXPECT_EQ(row.text(QStringLiteral("studentNAME")), QStringLiteral("이영희"));
    EXPECT_EQ(row.integer(QStringLiteral("page2")), 42);
    EXPECT_EQ(row.integer(QStringLiteral("tutorno"), 5), 5); // not a number
    // An unknown column throws, unlike a NULL or an unreadable number, which yield a default.
    // Callers unsure of a column ask has() first.
    EXPECT_THROW(row.value(QStringLiteral("nothing")), std::out_of_range);
}

TEST_F(SqliteServer, IntegersAndDateTimesBind) {
    auto db = open();
    db.execute(QStringLiteral(
        "create table TV_Academy (studentno nvarchar(20), n bigint, vdate smalldatetime)"));
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. If the value
    // passed through a double on the way in or out, it would come back as 9007199254740992.
    db.execute(QStringLiteral("insert into TV_Academy values (?, ?, ?)"),
               {QStringLiteral("s1"), 9007199254740993LL, when});
    // This row must stay out of the results below: -3 fails n > 1, and its date, 25 March, lies
    // after both date limits.
    db.execute(QStringLiteral("insert into TV_Academy values (?, ?, ?)"),
               {QStringLiteral("s1"), -3, when.addDays(20)});

    const Row row = db.query(QStringLiteral("select * from TV_Academy where n > ?"), {1}).first();
    EXPECT_EQ(row.integer(QStringLiteral("n")), 9007199254740993LL);
    EXPECT_EQ(row.text(QStringLiteral("vdate")), QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(row.dateTime(QStringLiteral("vdate")), when);
    // Dates compare as one text format: "on or before" a date-time parameter.
    EXPECT_EQ(
        db.query(QStringLiteral("select * from TV_Academy where vdate <= ?"), {when.addDays(10)})
            .rows.size(),
        1u);
    // The limit is a plain QDate, 6 March 2024. As text it sorts after 2024-03-05 07:08:09 and
    // before 2024-03-25, so one row matches whether or not a time of day is added.
    EXPECT_EQ(db.query(QStringLiteral("select * from TV_Academy where vdate <= ?"),
                       {when.date().addDays(1)})
                  .rows.size(),
              1u);
}

TEST_F(SqliteServer, DateTimeReadsEveryServerForm) {
    auto db = open();
    const Row row =
        db.query(
              QStringLiteral("select '2024-03-05 07:08:09' as a, '2024-03-05 07:08:09.123' as b, "
                             "'2024-03-05 07:08:09.1234567' as c, '2024-03-05' as d, 'soon' as e, "
                             "'20240305 07:08:09' as f, '2024-03-05 07:08:09.1234567 +09:00' as g, "
                             "'2024-02-30' as h"))
            .first();
    const QDateTime base(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(row.dateTime(QStringLiteral("a")), base);
    EXPECT_EQ(row.dateTime(QStringLiteral("b")), base.addMSecs(123));
    // Seven fractional digits come down to the milliseconds that QDateTime can hold: .1234567
    // gives 123.
    EXPECT_EQ(row.dateTime(QStringLiteral("c")), base.addMSecs(123));
    EXPECT_EQ(row.dateTime(QStringLiteral("d")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(row.dateTime(QStringLiteral("e")).isValid());
    EXPECT_EQ(row.dateTime(QStringLiteral("f")), base);
    // The offset has to be applied, not dropped: 07:08:09.123 at nine hours ahead of UTC is
    // 22:08:09.123 UTC on the day before.
    EXPECT_EQ(row.dateTime(QStringLiteral("g")).toUTC(),
              QDateTime(QDate(2024, 3, 4), QTime(22, 8, 9, 123), Qt::UTC));
    // 30 February has the shape of a date but is none; it must come out invalid instead of rolling
    // over to 1 March.
    EXPECT_FALSE(row.dateTime(QStringLiteral("h")).isValid());
}

TEST_F(SqliteServer, InjectionLookingTextIsData) {
    auto db = open();
    db.execute(QStringLiteral("create table rpuser (userid nvarchar(20), pw nvarchar(20))"));
    const QString evil = QStringLiteral("x' OR '1'='1");
    db.execute(QStringLiteral("insert into rpuser values (?, ?)"),
               {QStringLiteral("kim"), QStringLiteral("secret")});
    db.execute(QStringLiteral("insert into rpuser values (?, ?)"),
               {evil, QStringLiteral("p'); drop table rpuser; --")});

    // Spliced into the statement, this value would end the condition with OR '1'='1' and match
    // both rows. Bound, it is merely a wrong password for kim, so no row matches.
    EXPECT_EQ(db.query(QStringLiteral("select * from rpuser where userid = ? and pw = ?"),
                       {QStringLiteral("kim"), evil})
                  .rows.size(),
              0u);
    const Result found = db.query(QStringLiteral("select * from rpuser where userid = ?"), {evil});
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.first().text(QStringLiteral("userid")), evil);
    EXPECT_EQ(found.first().text(QStringLiteral("pw")),
              QStringLiteral("p'); drop table rpuser; --"));
    // Both rows are still there, so the drop table text stored in pw was never run as SQL.
    EXPECT_EQ(db.query(QStringLiteral("select * from rpuser")).rows.size(), 2u);
}

TEST_F(SqliteServer, ServerNowIsTheLocalTime) {
    auto db = open();
    const QDateTime serverNow =
        db.query(QStringLiteral("select %1 as now").arg(db.dialect().serverNow()))
            .first()
            .dateTime(QStringLiteral("now"));
    ASSERT_TRUE(serverNow.isValid());
    // Two minutes leave room for a slow run. A server time given in UTC would be off by the zone's
    // whole offset and fail wherever that offset is not zero.
    EXPECT_LT(std::llabs(serverNow.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(SqliteServer, IdentityTableDefinitionsAutoNumber) {
    auto db = open();
    const QString cctv = QStringLiteral("create table CCTV_57 (Autono int identity not null "
                                        "primary key, StudentNo nvarchar(20),Program nvarchar(50), "
                                        "LessonNo smallint, SectionNo smallint, vAction "
                                        "nvarchar(250), vDate smalldatetime, vDate2 nvarchar(20), "
                                        "R_File nvarchar(40))");
    // Run as written, SQLite would accept the statement but not number the rows, and the inserts
    // below would break the not null rule on Autono. tableDefinition() turns the column into
    // INTEGER PRIMARY KEY, which SQLite fills in itself, starting at 1.
    db.execute(db.dialect().tableDefinition(cctv));
    for (int i = 0; i < 3; ++i)
        db.execute(QStringLiteral("insert into CCTV_57 (StudentNo, vAction) values (?, ?)"),
                   {QStringLiteral("s1"), QStringLiteral("열기 %1").arg(i)});
    const Result rows = db.query(QStringLiteral("select * from CCTV_57 order by Autono"));
    ASSERT_EQ(rows.rows.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows.rows[size_t(i)].integer(QStringLiteral("autono")), i + 1);

    // The academy study-record table, as the login writes it.
    const QString c57 = QStringLiteral(
        "create table C_57 (recordno smallint, S1 nvarchar(10), S2 nvarchar(10), S3 nvarchar(10), "
        "S4 nvarchar(10), "
        "S5 nvarchar(10), S6 nvarchar(10), S7 nvarchar(10), S8 nvarchar(10), S9 nvarchar(10), S10 "
        "nvarchar(10),"
        "S11 nvarchar(10), S12 nvarchar(10), ST1 nvarchar(10), ST2 nvarchar(10), ST3 nvarchar(10), "
        "ST4 nvarchar(10), "
        "ST5 nvarchar(10), ST6 nvarchar(10),ST7 nvarchar(10), ST8 nvarchar(10), vDate "
        "smalldatetime, vDate2 "
        "smalldatetime, StudentNo nvarchar(20), Academy nvarchar(50), TutorNo nvarchar(20), "
        "Program nvarchar(50), "
        "vTitle nvarchar(50), DataPage smallint, StudentName nvarchar(50),  Page2 smallint,DayNo "
        "smallint, LessonType "
        "nvarchar(10), BookNo smallint, vTime smallint, Autono int identity not null primary key)");
    db.execute(db.dialect().tableDefinition(c57));
    db.execute(QStringLiteral("insert into C_57 (StudentNo) values (?)"), {QStringLiteral("s1")});
    EXPECT_EQ(db.query(QStringLiteral("select Autono from C_57"))
                  .first()
                  .integer(QStringLiteral("Autono")),
              1);
}

TEST_F(SqliteServer, DeleteFirstDeletesExactlyOneRow) {
    auto db = open();
    db.execute(QStringLiteral("create table TV_Academy (studentno nvarchar(20), vdate datetime)"));
    // The rows fall on 1, 2 and 3 January, all before the limit of 1 February. Three rows
    // therefore satisfy the condition, and only the one-row restriction keeps the count at 1.
    // Which of them goes is not checked.
    for (int i = 0; i < 3; ++i)
        db.execute(QStringLiteral("insert into TV_Academy values (?, ?)"),
                   {QStringLiteral("s1"), QDateTime(QDate(2024, 1, 1 + i), QTime(9, 0))});
    db.execute(QStringLiteral("insert into TV_Academy values (?, ?)"),
               {QStringLiteral("s2"), QDateTime(QDate(2024, 1, 1), QTime(9, 0))});
    // The condition keeps its placeholders inside the built statement; execute() then binds the
    // values in the same order.
    const QString sql = db.dialect().deleteFirst(QStringLiteral("TV_Academy"),
                                                 QStringLiteral("studentno = ? and vdate <= ?"));
    EXPECT_EQ(db.execute(sql, {QStringLiteral("s1"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))}),
              1);
    EXPECT_EQ(
        db.query(QStringLiteral("select * from TV_Academy where studentno = 's1'")).rows.size(),
        2u);
    // The s2 row satisfies the date part too, so it survives only if the whole condition is
    // applied.
    EXPECT_EQ(
        db.query(QStringLiteral("select * from TV_Academy where studentno = 's2'")).rows.size(),
        1u);
    EXPECT_EQ(
        db.execute(sql, {QStringLiteral("nobody"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))}), 0);
}

TEST_F(SqliteServer, ResultsAreReadToTheEndAndClosed) {
    auto db = open();
    db.execute(QStringLiteral("create table big (n int)"));
    for (int i = 0; i < 50; ++i)
        db.execute(QStringLiteral("insert into big values (?)"), {i});
    EXPECT_EQ(db.query(QStringLiteral("select * from big")).rows.size(), 50u);
    // No statement handle may outlive the query() that made it; the Result already holds its rows
    // and needs no open cursor.
    EXPECT_EQ(odbc::Statement::live(), 0);
    // The error path has to release its handle as well, which the next check confirms.
    EXPECT_THROW(db.query(QStringLiteral("select * from big where nope = 1")), DbError);
    EXPECT_EQ(odbc::Statement::live(), 0);
    // SQLite refuses to drop a table while a statement on the same connection is still reading it,
    // so a cursor left open would surface here as an error.
    EXPECT_NO_THROW(db.execute(QStringLiteral("drop table big")));
    db.execute(QStringLiteral("create table small (n int)"));
    // ODBC may answer an update that touches no row with SQL_NO_DATA. That has to come out as a
    // count of 0, not as an error.
    EXPECT_EQ(db.execute(QStringLiteral("update small set n = 1 where n = 2")), 0);
}

TEST_F(SqliteServer, StatementErrorNamesRoleAndServerNotSecrets) {
    auto db = open();
    try {
        // The value exists only as a bound parameter, so finding it in the message would mean that
        // parameters are written out with the statement.
        db.query(QStringLiteral("select * from no_such_table where x = ?"),
                 {QStringLiteral("ParamValue77")});
        FAIL() << "no error";
    } catch (const DbError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("KestraKorea"))) << e.what();
        EXPECT_TRUE(message.contains(path_)) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("select * from no_such_table"))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("no_such_table"))) << e.what();
        EXPECT_FALSE(message.contains(QStringLiteral("Hunter2Pw"))) << e.what();
        EXPECT_FALSE(message.contains(QStringLiteral("ParamValue77"))) << e.what();
        EXPECT_EQ(e.role(), QStringLiteral("KestraKorea"));
        EXPECT_FALSE(e.driverMessage().isEmpty());
    }
    // Our own statement text is shown as written, even where it names a
    // password column.
    try {
        // This test never creates rpuser, so the statement fails too. The bound value equals the
        // connection's password, so the one search below covers both ways it could reach the
        // message.
        db.query(QStringLiteral("select * from rpuser where Password = ?"),
                 {QStringLiteral("Hunter2Pw")});
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("where Password = ?")))
            << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("Hunter2Pw"))) << e.what();
    }
    // The connection stays usable after a failed statement.
    EXPECT_EQ(db.query(QStringLiteral("select 1 as one")).first().integer(QStringLiteral("one")),
              1);
}

TEST_F(SqliteServer, StatementHeadIsShortened) {
    auto db = open();
    // The opening takes 34 characters and the forty repeats of ten take 400, so TAILMARK starts
    // after 434 characters and appears only if the statement is quoted nearly in full.
    const QString sql = QStringLiteral("select * from missing_table where ") +
                        QStringLiteral("a = 1 and ").repeated(40) + QStringLiteral("TAILMARK = 1");
    try {
        db.query(sql);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("TAILMARK")));
    }
}

TEST_F(SqliteServer, PhysicalConnectionIsReused) {
    {
        auto a = open();
        a.execute(QStringLiteral("create table t (n int)"));
    }
    {
        // The end of the previous block gave the first connection back, so this open takes it over
        // instead of logging in again.
        auto b = open();
        EXPECT_EQ(b.query(QStringLiteral("select * from t")).rows.size(), 0u);
    }
    Stats s = stats();
    // opens counts calls to open(), while physicalConnections counts logins actually made. The two
    // statements are the create and the select.
    EXPECT_EQ(s.opens, 2);
    EXPECT_EQ(s.physicalConnections, 1);
    EXPECT_EQ(s.statements, 2);

    {
        // A connection opened while another of the same string is open gets
        // its own; both are kept afterwards.
        auto outer = open();
        auto inner = open();
        inner.execute(QStringLiteral("insert into t values (1)"));
        // The other connection sees the row at once, so execute() leaves no transaction pending.
        EXPECT_EQ(outer.query(QStringLiteral("select * from t")).rows.size(), 1u);
    }
    {
        // The previous block left two idle connections, so neither open logs in: opens goes from 4
        // to 6 and physicalConnections stays at 2.
        auto again1 = open();
        auto again2 = open();
    }
    s = stats();
    EXPECT_EQ(s.opens, 6);
    EXPECT_EQ(s.physicalConnections, 2);

    // A moved connection is returned once.
    {
        auto c = open();
        // Only moved may give the connection back. If c returned it as well, two later opens could
        // end up sharing one physical connection.
        Connection moved = std::move(c);
        moved.execute(QStringLiteral("insert into t values (2)"));
    }
    EXPECT_EQ(stats().physicalConnections, 2);

    // With nothing left to reuse, the next open has to log in. The count goes from 2 to 3 because
    // it adds up connections made, not those still open.
    Connection::closeIdleConnections();
    { auto fresh = open(); }
    EXPECT_EQ(stats().physicalConnections, 3);
}

TEST_F(SqliteServer, NoReuseWhenKeepingIsOff) {
    DriverSettings noKeep;
    // Zero turns keeping off, so the first connection is closed when its block ends. Role and
    // string are equal in both opens, so with keeping on the count would be 1.
    noKeep.idleKeepSeconds = 0;
    { auto a = Connection::open(QStringLiteral("brev"), string_, noKeep); }
    { auto b = Connection::open(QStringLiteral("brev"), string_, noKeep); }
    EXPECT_EQ(stats().physicalConnections, 2);
}

TEST(ServerConnection, MalformedStringThrowsConnectionStringError) {
    // The string names no provider, and it is refused with the error type for strings, not
    // reported as a failed login.
    EXPECT_THROW(Connection::open(QStringLiteral("brev"),
                                  QStringLiteral("Data Source=x;Password=pw"), kDriver),
                 ConnectionStringError);
}

namespace {

// A port on loopback where nothing listens.
quint16 closedPort() {
    // Port 0 lets the system choose a free port, and closing the probe leaves that number without
    // a listener. Use the result at once, since the system may hand the port out again.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Opens a SQL Server connection to the port and expects a DbError after at least atLeastMs and
// less than three seconds past the login timeout. A timeout of 2 thus allows up to 5000 ms. The
// message must name the role and the server but show no part of the password.
void expectBoundedFailure(quint16 port, int timeoutSeconds, qint64 atLeastMs) {
    DriverSettings driver;
    driver.loginTimeoutSeconds = timeoutSeconds;
    // The password holds a semicolon and braces, which separate and quote values in ODBC
    // connection strings, so it also tests how the string is split and hidden.
    const QString string =
        QStringLiteral(
            "Provider=sqloledb;Data Source=127.0.0.1,%1;Initial Catalog=Kestra;User Id=sa;"
            "Password=\"Top$ecret;}{Pw\"")
            .arg(port);
    QElapsedTimer clock;
    clock.start();
    try {
        Connection::open(QStringLiteral("KestraKorea"), string, driver);
        FAIL() << "connected";
    } catch (const DbError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("KestraKorea"))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1,%1").arg(port))) << e.what();
        EXPECT_FALSE(message.contains(QStringLiteral("Top$ecret"))) << e.what();
        // The tail is searched for separately, because hiding that stopped at the semicolon inside
        // the password would leave just this part visible.
        EXPECT_FALSE(message.contains(QStringLiteral("}{Pw"))) << e.what();
        EXPECT_FALSE(e.driverMessage().isEmpty());
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, atLeastMs);
    EXPECT_LT(elapsed, qint64(timeoutSeconds) * 1000 + 3000);
}

} // namespace

TEST(ServerConnection, ClosedPortFailsWithinTheLoginTimeout) {
    resetStats();
    // The lower bound is 0 because a refused connection may be reported immediately.
    expectBoundedFailure(closedPort(), 3, 0);
    EXPECT_EQ(stats().physicalConnections, 0);
}

TEST(ServerConnection, SilentServerFailsWithinTheLoginTimeout) {
    // The port accepts TCP connections (the kernel completes them) but never
    // answers the login: only the login timeout ends the wait.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Failing no earlier than 1500 ms shows that the two-second limit was waited out, and that the
    // connection was not simply refused.
    expectBoundedFailure(silent.serverPort(), 2, 1500);
}

namespace {

// A writer outside the program holding the file's lock, as another program
// in the middle of a long write does. It lets go when told, or after
// `holdSeconds` at the latest.
class LockHolder {
public:
    // The lock is taken on the caller's thread before the constructor returns, so the test's next
    // statement is sure to meet it. Only the wait and the COMMIT run on the new thread.
    LockHolder(const QString& path, int holdSeconds) {
        sqlite3_open(path.toUtf8().constData(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Started in the constructor body, when the mutex, condition variable and flag declared
        // after thread_ are already initialised. An initialiser for thread_ would start it before
        // they exist.
        thread_ = std::thread([this, holdSeconds] {
            std::unique_lock lock(mutex_);
            // The predicate covers spurious wakeups, and also a release that comes before the
            // thread has begun to wait.
            released_.wait_for(lock, std::chrono::seconds(holdSeconds), [this] { return done_; });
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        });
    }
    ~LockHolder() {
        {
            // Setting the flag under the mutex keeps the change from falling between the predicate
            // check and the wait, where the notification would be lost.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
        // The thread still commits through db_, so it must finish before the handle is closed and
        // the members are destroyed.
        thread_.join();
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
};

// Runs the action and returns the outcome of the DbError it throws. Exceptions of other types pass
// through to the test.
DbError::Outcome failureOutcome(const std::function<void()>& action) {
    try {
        action();
    } catch (const DbError& e) {
        return e.outcome();
    }
    // FAIL() returns without a value and would not compile here. The outcome returned after a
    // recorded failure is only a filler.
    ADD_FAILURE() << "no DbError";
    return DbError::Outcome::Answered;
}

} // namespace

TEST_F(SqliteServer, StatementBlockedByAnotherWritersLockEndsAtItsTimeLimit) {
    open().execute(QStringLiteral("create table t (n int)"));
    // Leaves no idle connection made with kDriver's settings, since the open below uses the same
    // string with a time limit of its own.
    Connection::closeIdleConnections();
    DriverSettings shortLimit;
    shortLimit.queryTimeoutSeconds = 1;
    {
        // The lock is held far longer than the limit; without one the insert
        // would wait for it and succeed.
        LockHolder holder(path_, 60);
        // Declared after holder and so destroyed first, which means the connection is given up
        // while the lock is still held.
        auto db = Connection::open(QStringLiteral("KestraKorea"), string_, shortLimit);
        EXPECT_EQ(failureOutcome([&] { db.execute(QStringLiteral("insert into t values (1)")); }),
                  DbError::Outcome::TimedOut);
        EXPECT_EQ(stats().statementsPastTheirLimit, 1);
    }
    // Comes after the block because holder's destructor releases the lock that the timed-out
    // insert may still be waiting for.
    zentrova::test::waitForStatementsPastTheirLimit();
}

TEST(ServerConnection, FailuresTellNotReachedFromAnsweredWithAnError) {
    zentrova::test::TempFolder dir;
    const QString missing = dir.file(QStringLiteral("missing.db"));
    const QString role = QStringLiteral("KestraKorea");
    // A missing server file is a server that cannot be reached, and it is
    // not created on the way.
    EXPECT_EQ(failureOutcome([&] {
                  Connection::open(role, QStringLiteral("Provider=SQLite;Data Source=") + missing,
                                   kDriver);
              }),
              DbError::Outcome::NotReached);
    EXPECT_FALSE(QFile::exists(missing));

    const QString present = dir.file(QStringLiteral("present.db"));
    sqlite3* raw = nullptr;
    // Opening and closing is enough to leave an empty file, which counts as a reachable server
    // without tables.
    sqlite3_open(present.toUtf8().constData(), &raw);
    sqlite3_close(raw);
    auto db =
        Connection::open(role, QStringLiteral("Provider=SQLite;Data Source=") + present, kDriver);
    try {
        db.query(QStringLiteral("select * from no_such_table"));
        ADD_FAILURE() << "no DbError";
    } catch (const DbError& e) {
        EXPECT_EQ(e.outcome(), DbError::Outcome::Answered);
        // The reason starts with the server's own words, with no driver prefix in front of them.
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("no such table: no_such_table")))
            << e.reason().toStdString();
    }
}

TEST(ServerConnection, ServerFilesInFoldersOfAnyNameConnect) {
    if (zentrova::test::underWine())
        GTEST_SKIP() << "wine hands a file name to the Linux SQLite driver that stands in for the "
                        "server in its ANSI code page";
    zentrova::test::TempFolder dir;
    // Covers Hangul, an accented letter, the semicolon that separates connection string fields, a
    // space, and the percent sign that starts an escape in a URI.
    for (const char* folder : {"서버", "café", "a;b", "with space", "100%"}) {
        SCOPED_TRACE(folder);
        const QString path = dir.file(QString::fromUtf8(folder) + QStringLiteral("/학원.db"));
        sqlite3* raw = nullptr;
        // The file is made through SQLite's own interface, which takes UTF-8 names. Reading back
        // the 7 then proves that the driver opened this very file and not one with a garbled name.
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "create table t (n int); insert into t values (7);", nullptr, nullptr,
                     nullptr);
        sqlite3_close(raw);
        const QString string = QStringLiteral("Provider=SQLite;Data Source=\"%1\"").arg(path);
        auto db = Connection::open(QStringLiteral("brev"), string, kDriver);
        const Result result = db.query(QStringLiteral("select * from t"));
        ASSERT_EQ(result.rows.size(), 1u);
        EXPECT_EQ(result.first().text(QStringLiteral("n")), QStringLiteral("7"));
    }
}

TEST_F(SqliteServer, EndOfProgramLogsOutOfConnectionsIdleAndInUse) {
    {
        auto setup = open();
        setup.execute(QStringLiteral("create table t (n int)"));
        setup.query(QStringLiteral("pragma journal_mode=WAL"));
    }
    // Takes over the connection that setup gave back, so the open in the next block needs a second
    // one and leaves it idle. One connection of each sort then exists for the close below.
    auto inUse = open();
    { auto idle = open(); }
    inUse.execute(QStringLiteral("insert into t values (1)"));
    const QString wal = path_ + QStringLiteral("-wal");
    // Shows that the insert went to the log, without which its absence at the end would prove
    // nothing.
    ASSERT_TRUE(QFile::exists(wal));
    // SQLite folds the log back and removes it when its last connection
    // closes; a connection dropped by the end of the process leaves it.
    Connection::closeAllBeforeEnd();
    // Either connection left open would keep the log in place, so both must have been closed,
    // including the one inUse still refers to.
    EXPECT_FALSE(QFile::exists(wal));
}

TEST_F(SqliteServer, ProgramEndClosesConnectionsBeforeLeaving) {
    {
        auto setup = open();
        setup.execute(QStringLiteral("create table t (n int)"));
        setup.query(QStringLiteral("pragma journal_mode=WAL"));
    }
    Connection::closeIdleConnections();
    // In this style the child is a new run of the test program that repeats the test up to the
    // statement below, not a bare fork, which would carry over only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process has to leave with code 0 from inside end(), while inUse is still in scope, so
    // the destructor of inUse plays no part in closing the connection.
    EXPECT_EXIT(
        {
            auto inUse = open();
            inUse.execute(QStringLiteral("insert into t values (1)"));
            zentrova::ProcessEnd().end();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFile::exists(path_ + QStringLiteral("-wal")));
}
