#include "portal/session/session_start.h"

#include "common/core/activity_log.h"
#include "common/core/message_boxes.h"
#include "common/core/program_end.h"
#include "common/db/connection.h"
#include "portal/base/academy_tables.h"
#include "portal/base/portal_context.h"

#include <optional>

namespace zentrova::portal::session {
namespace {

// Sets the one-row server clock table to the server's current time.
QString updateServerClock(const db::Dialect& dialect) {
    return QStringLiteral("UPDATE  %1 Set KestraDate = %2 WHERE   (currentTime = 'Current')")
        .arg(dialect.ownersTable(QStringLiteral("KestraTime")), dialect.serverNow());
}

// The academy tables exactly as SQL Server receives them.
const QString kStudyRecordColumns = QStringLiteral(
    " (recordno smallint, S1 nvarchar(10), S2 nvarchar(10), S3 nvarchar(10), S4 nvarchar(10), "
    "S5 nvarchar(10), "
    "S6 nvarchar(10), S7 nvarchar(10), S8 nvarchar(10), S9 nvarchar(10), S10 nvarchar(10),"
    "S11 nvarchar(10), S12 nvarchar(10), ST1 nvarchar(10), ST2 nvarchar(10), ST3 nvarchar(10), "
    "ST4 nvarchar(10), ST5 nvarchar(10), ST6 nvarchar(10),"
    "ST7 nvarchar(10), ST8 nvarchar(10), vDate smalldatetime, vDate2 smalldatetime, StudentNo "
    "nvarchar(20), Academy nvarchar(50), "
    "TutorNo nvarchar(20), Program nvarchar(50), vTitle nvarchar(50), DataPage smallint, "
    "StudentName nvarchar(50),  Page2 smallint,"
    "DayNo smallint, LessonType nvarchar(10), BookNo smallint, vTime smallint, Autono int "
    "identity not null primary key)");

const QString kMonitoringColumns = QStringLiteral(
    " (Autono int identity not null primary key, StudentNo nvarchar(20),Program nvarchar(50), "
    "LessonNo smallint, "
    "SectionNo smallint, vAction nvarchar(250), vDate smalldatetime, vDate2 nvarchar(20), R_File "
    "nvarchar(40))");

// Creates the table; one that is already there (an earlier login created it
// but could not set the flag) counts as created.
void createTable(const PortalContext& context, const QString& table, const QString& columns) {
    auto connection = context.open(Role::Kestratable);
    try {
        connection.execute(connection.dialect().tableDefinition(QStringLiteral("create table ") +
                                                                table + columns));
    } catch (const db::DbError&) {
        connection.query(tableProbe(table));
    }
}

// Whether the table is there. A server that answers with an error has no
// such table; any other failure is a failure of the login.
bool tableExists(const PortalContext& context, const QString& table) {
    auto connection = context.open(Role::Kestratable);
    try {
        connection.query(tableProbe(table));
        return true;
    } catch (const db::DbError& error) {
        if (error.outcome() != db::DbError::Outcome::Answered)
            throw;
        return false;
    }
}

bool flagSays(const db::Row& academy, const char* column, const char* text) {
    const QString name = QLatin1String(column);
    return !academy.isNull(name) && academy.text(name) == QLatin1String(text);
}

void setAcademyFlag(db::Connection& korea, const char* column, const db::Row& academy) {
    korea.execute(QStringLiteral("UPDATE rpacademy SET %1 = 'YES' WHERE autono = ?")
                      .arg(QLatin1String(column)),
                  {academy.value(QStringLiteral("autono"))});
}

QDateTime purgeBoundary(const PortalContext& context) {
    return context.session.CurrentDate.addDays(-10);
}

} // namespace

ServerDate takeServerDate(PortalContext& context, db::Connection& korea) {
    korea.execute(updateServerClock(korea.dialect()));
    const db::Result clock =
        korea.query(QStringLiteral("Select * from Kestratime where currentTime = 'Current'"));
    if (clock.empty())
        return ServerDate::NoRow;
    const QDateTime serverTime = clock.first().dateTime(QStringLiteral("Kestradate"));
    if (!serverTime.isValid())
        return ServerDate::NoValue;
    // The date's general text shows no time at exactly midnight, and then
    // the date is not taken.
    if (serverTime.time() != QTime(0, 0))
        context.session.CurrentDate = QDateTime(serverTime.date(), QTime(0, 0));
    return ServerDate::Taken;
}

bool prepareAcademyTables(PortalContext& context, db::Connection& korea, const db::Row& academy) {
    const qint64 academyNo = context.session.AcademyNo;
    if (flagSays(academy, "Corvane_2016", "NONE")) {
        createTable(context, studyRecordTable(academyNo), kStudyRecordColumns);
        setAcademyFlag(korea, "Corvane_2016", academy);
    } else if (!tableExists(context, studyRecordTable(academyNo))) {
        // The flag says the table exists, but it was dropped or never made:
        // the courses need it, so it is made as on a first login.
        createTable(context, studyRecordTable(academyNo), kStudyRecordColumns);
    }
    if (flagSays(academy, "Corvane_cctv", "NO")) {
        createTable(context, monitoringTable(academyNo), kMonitoringColumns);
        setAcademyFlag(korea, "Corvane_cctv", academy);
        return false;
    }
    if (!tableExists(context, monitoringTable(academyNo))) {
        createTable(context, monitoringTable(academyNo), kMonitoringColumns);
        return false; // a new table holds nothing to purge
    }
    return true;
}

void purgeOldRows(PortalContext& context, db::Connection& korea, ServerDate serverDate) {
    if (serverDate != ServerDate::Taken) {
        activity_log::note(
            QStringLiteral("old monitoring and activity rows of student %1 not purged: %2")
                .arg(context.session.StudentNo,
                     serverDate == ServerDate::NoRow
                         ? QStringLiteral("the server's clock table has no 'Current' row")
                         : QStringLiteral("the server's clock table holds no date")));
        return;
    }
    const db::Params condition{context.session.StudentNo, purgeBoundary(context)};
    {
        auto table = context.open(Role::Kestratable);
        table.execute(QStringLiteral("delete from %1 where studentno = ? and vdate <= ?")
                          .arg(monitoringTable(context.session.AcademyNo)),
                      condition);
    }
    korea.execute(QStringLiteral("delete from TV_Academy where studentno = ? and vdate <= ?"),
                  condition);
}

namespace {

// The user's session row as it was found; a free seat is taken in the
// same step, so that two PCs logging in at once cannot both find it free.
std::optional<db::Row> takeSeatWhenFree(db::Connection& korea, const QString& student,
                                        const QString& computerNo) {
    db::HeldStep step(korea);
    const db::Result seats =
        korea.query(QStringLiteral("select * from %1 where studentno = ?")
                        .arg(korea.dialect().heldForUpdate(QStringLiteral("currentuser7"))),
                    {student});
    if (seats.empty())
        korea.execute(QStringLiteral("insert into currentuser7 (studentno, comno) values (?, ?)"),
                      {student, computerNo});
    step.commit();
    if (seats.empty())
        return std::nullopt;
    return seats.first();
}

} // namespace

SeatOutcome claimSessionRow(PortalContext& context, db::Connection& korea) {
    const QString& student = context.session.StudentNo;
    const std::optional<db::Row> seat = takeSeatWhenFree(korea, student, context.ComputerNo);
    context.session.seatWithoutComputerNo = seat && seat->isNull(QStringLiteral("comno"));
    if (!seat || context.session.seatWithoutComputerNo)
        return SeatOutcome::Held;
    const QString otherPc = seat->text(QStringLiteral("comno"));
    if (otherPc == context.ComputerNo)
        return SeatOutcome::Held;

    const bool takeOver = context.services.messages.askYesNo(
        QStringLiteral("두 대의 PC에서 로그인되었습니다.\r\n\r\n<YES>를 클릭하면 전 PC의 아이디는 "
                       "로그 아웃이 됩니다."),
        QStringLiteral("User ID Found"), Icon::Question);
    if (takeOver)
        korea.execute(korea.dialect().deleteFirst(QStringLiteral("currentuser7"),
                                                  QStringLiteral("studentno = ? and comno = ?")),
                      {student, otherPc});
    context.services.programEnd.end();
    return SeatOutcome::ProgramEnded;
}

} // namespace zentrova::portal::session
