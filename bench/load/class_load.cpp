/*
 * Puts a class of PC processes through login and logout against one academy database and collects,
 * in words, what does not add up. layOutClass must have filled the folder before runClassRound
 * starts the processes. Each PC then answers a ready line, the go word and the logout word with
 * one JSON line, and the database is checked between the last two and again at the end. Findings
 * gather in ClassRound::broken, and a PC that never gets ready ends the round before any login. No
 * event loop runs here, so the blocking QProcess calls do the reading and writing.
 */
#include "bench/load/class_load.h"

#include "bench/load/simulated_pc.h"
#include "common/core/deployment_config.h"
#include "common/db/connection.h"
#include "common/db/driver_config.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <map>
#include <memory>
#include <stdexcept>

namespace zentrova::load {
namespace {

// The academy's tables that a login only reads, and the activity table it
// purges; none may lose or gain a row.
const QStringList kReadTables = {QStringLiteral("rpuser"),
                                 QStringLiteral("rptutor"),
                                 QStringLiteral("rpacademy"),
                                 QStringLiteral("ZTV_Program"),
                                 QStringLiteral("ZTV_screen"),
                                 QStringLiteral("KestraTime"),
                                 QStringLiteral("Brev_p_updateversion")};
// Rows between the two limits fall in neither count: on the 20th, recent means dated after the
// 15th and old means the 10th or earlier.
const QString kRecentActivity = QStringLiteral("vdate > date('now', '-5 days')");
const QString kOldActivity = QStringLiteral("vdate <= date('now', '-10 days')");
// Activity rows of each age that lay_out_pcs.py gives each user: a user's
// old rows are purged together or all kept.
constexpr int kRowsPerAge = 2;
// How long one PC may take for a step before the class gives up on it.
constexpr int kStepLimitMs = 120'000;

// The academy server as the class's teacher would look at it.
class Academy {
public:
    // The driver settings come from an empty configuration text, so no PC's INI influences how the
    // checks read the server file.
    explicit Academy(const QString& folder)
        : connection_(db::Connection::open(
              QStringLiteral("KestraKorea"),
              QStringLiteral("Provider=SQLite;Data Source=") +
                  QDir(folder).filePath(QStringLiteral("server/academy.db")),
              db::driverSettingsFrom(DeploymentConfig::fromText({}, folder)))) {}

    // Table and condition go into the statement as text, so callers pass constants of this file;
    // the default 1 = 1 keeps the where clause valid without a condition. A count yields one row
    // even for an empty table, so first() has something to read. A missing table throws, which
    // checkAcademyRows relies on.
    long long count(const QString& table, const QString& condition = QStringLiteral("1 = 1")) {
        return connection_
            .query(QStringLiteral("select count(*) as n from %1 where %2").arg(table, condition))
            .first()
            .integer(QStringLiteral("n"));
    }
    // The computer numbers holding a seat, by student number.
    std::multimap<QString, QString> seats() {
        // A multimap keeps a second seat of the same student visible; a plain map would drop it
        // and hide the very error checkSeats looks for.
        std::multimap<QString, QString> held;
        for (const db::Row& row :
             connection_.query(QStringLiteral("select studentno, comno from currentuser7")).rows)
            held.emplace(row.text(QStringLiteral("studentno")), row.text(QStringLiteral("comno")));
        return held;
    }
    QString studentNo(const QString& user) {
        const db::Result rows = connection_.query(
            QStringLiteral("select userno from rpuser where username = ?"), {user});
        // An unknown user gives an empty number rather than an exception, so the seat check
        // reports the user instead of ending the round.
        return rows.empty() ? QString() : rows.first().text(QStringLiteral("userno"));
    }

private:
    db::Connection connection_;
};

// A PC of the class: its process and the lines it said.
class Pc {
public:
    Pc(const QString& program, const QString& folder) {
        day.folder = folder;
        // Reads the same login.json that the PC process reads, but takes just the name, by which
        // checkSeats groups the PCs. If the file cannot be opened the user stays empty.
        QFile login(QDir(folder).filePath(QStringLiteral("login.json")));
        if (login.open(QIODevice::ReadOnly))
            day.user = QJsonDocument::fromJson(login.readAll())
                           .object()
                           .value(QStringLiteral("name"))
                           .toString();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZENTROVA_LOG_DIR"),
                           QDir(folder).filePath(QStringLiteral("logs")));
        // Environment and channel mode must be set before start. Errors go straight to this
        // process's standard error, which leaves the PC's standard output to the JSON lines that
        // next() parses.
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, {QStringLiteral("--pc"), folder});
    }
    ~Pc() {
        // Ends a PC that is still waiting for a word, as after an early return of runClassRound;
        // for one that has already ended this does nothing.
        process_.kill();
        process_.waitForFinished();
    }
    void tell(const char* word) {
        process_.write(QByteArray(word) + '\n');
        // QProcess only buffers a write; without an event loop this wait is what sends the word
        // down the pipe.
        process_.waitForBytesWritten();
    }
    // The PC's next line; an empty object when it ended or said nothing in time.
    QJsonObject next() {
        QElapsedTimer waited;
        waited.start();
        // A finished line is looked for before the process state, so the last words of a PC that
        // has already ended are still read. The 200 ms slices let the loop notice the step limit
        // and an ended process.
        while (!process_.canReadLine() && waited.elapsed() < kStepLimitMs &&
               process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(200);
        if (!process_.canReadLine())
            return {};
        return QJsonDocument::fromJson(process_.readLine()).object();
    }
    void waitForEnd() { process_.waitForFinished(kStepLimitMs); }

    PcDay day;

private:
    QProcess process_;
};

// Turns each box into "title: text"; checkSeats recognises the second-PC question by the start of
// that form.
QStringList toldOf(const QJsonObject& line) {
    QStringList told;
    for (const QJsonValue& box : line.value(QStringLiteral("told")).toArray())
        told << box[QStringLiteral("title")].toString() + QStringLiteral(": ") +
                    box[QStringLiteral("text")].toString();
    return told;
}

// Each user holds one seat, on the PC that logged in; every other PC of the
// user was asked the second-PC question and nothing else went wrong.
void checkSeats(const std::vector<std::unique_ptr<Pc>>& pcs, Academy& academy,
                QStringList& broken) {
    // The pointers lead into the Pc objects, which the caller keeps alive for the whole check.
    std::map<QString, std::vector<const PcDay*>> byUser;
    for (const auto& pc : pcs)
        byUser[pc->day.user].push_back(&pc->day);
    const std::multimap<QString, QString> seats = academy.seats();
    // With 10 PCs and 9 users there must be 9 session rows, though 10 PCs pressed Login.
    if (seats.size() != byUser.size())
        broken
            << QStringLiteral("%1 session rows for %2 users").arg(seats.size()).arg(byUser.size());
    for (const auto& [user, days] : byUser) {
        const QString student = academy.studentNo(user);
        const auto [first, last] = seats.equal_range(student);
        QStringList held;
        for (auto seat = first; seat != last; ++seat)
            held << seat->second;
        int loggedIn = 0;
        for (const PcDay* day : days) {
            if (day->outcome == QLatin1String("LoggedIn")) {
                ++loggedIn;
                // Comparing whole lists catches three cases at once: no seat, a seat on another
                // PC, and a second seat beside the right one.
                if (held != QStringList{day->computerNo})
                    broken << QStringLiteral("%1 logged in on %2 but the seats are [%3]")
                                  .arg(user, day->computerNo, held.join(QStringLiteral(", ")));
                if (day->launch != QLatin1String("Started"))
                    broken << QStringLiteral("%1's course did not start on %2")
                                  .arg(user, day->computerNo);
            } else if (day->outcome != QLatin1String("ProgramEnded") || day->told.size() != 1 ||
                       !day->told.first().startsWith(QLatin1String("User ID Found: "))) {
                broken << QStringLiteral("%1 on %2: %3, told [%4]")
                              .arg(user, day->computerNo, day->outcome,
                                   day->told.join(QStringLiteral(" | ")));
            }
        }
        // Catches both a user whose PCs were all turned away (0) and one let in twice (2).
        if (loggedIn != 1)
            broken << QStringLiteral("%1 logged in on %2 PCs").arg(user).arg(loggedIn);
    }
}

// Taken before and after the round with the same keys, so the lookup of the earlier count by table
// name in checkAcademyRows finds an entry for each.
std::map<QString, long long> countRows(Academy& academy) {
    std::map<QString, long long> counts;
    for (const QString& table : kReadTables)
        counts[table] = academy.count(table);
    counts[QStringLiteral("recent activity")] =
        academy.count(QStringLiteral("TV_Academy"), kRecentActivity);
    return counts;
}

// No row lost or doubled, no seat left, and the academy's own tables there.
void checkAcademyRows(const std::map<QString, long long>& before, Academy& academy,
                      QStringList& broken) {
    for (const auto& [table, rows] : countRows(academy))
        if (rows != before.at(table))
            broken << QStringLiteral("%1: %2 rows before, %3 after")
                          .arg(table)
                          .arg(rows)
                          .arg(before.at(table));
    if (academy.count(QStringLiteral("currentuser7")) != 0)
        broken << QStringLiteral("session rows left after every PC logged out");
    for (const QString& table : {QStringLiteral("C_57"), QStringLiteral("CCTV_57")}) {
        try {
            // The count itself does not matter; the query throws when the table is not there, and
            // the catch turns that into a finding so the remaining checks still run.
            academy.count(table);
        } catch (const std::exception& error) {
            broken << QStringLiteral("%1 missing: %2").arg(table, QString::fromUtf8(error.what()));
        }
    }
    if (academy.count(QStringLiteral("rpacademy"),
                      QStringLiteral("Corvane_2016 = 'YES' and Corvane_cctv = 'YES'")) != 1)
        broken << QStringLiteral("the academy's table flags are not set");
}

} // namespace

void layOutClass(const ClassPlan& plan) {
    // A kept connection would go on reading the server files being replaced.
    db::Connection::closeIdleConnections();
    const int code = QProcess::execute(
        QStringLiteral("python3"),
        {QStringLiteral(ZENTROVA_SOURCE_DIR "/bench/load/lay_out_pcs.py"), QStringLiteral("--out"),
         plan.folder, QStringLiteral("--pcs"), QString::number(plan.pcs), QStringLiteral("--users"),
         QString::number(plan.users)});
    // A negative code, which QProcess gives when the script cannot be started or crashes, counts
    // as failure too.
    if (code != 0)
        throw std::runtime_error("lay_out_pcs.py failed");
}

ClassRound runClassRound(const ClassPlan& plan) {
    ClassRound round;
    Academy academy(plan.folder);
    // The baseline is taken before the first PC process exists, so changes made during start-up
    // and update check count as well.
    const std::map<QString, long long> before = countRows(academy);
    std::vector<std::unique_ptr<Pc>> pcs;
    for (int i = 0; i < plan.pcs; ++i)
        pcs.push_back(std::make_unique<Pc>(
            plan.pcProgram,
            QDir(plan.folder).filePath(QStringLiteral("pc%1").arg(i, 3, 10, QLatin1Char('0')))));
    // Waits for each PC's ready line, so process start and update check are over before the first
    // login. A PC that ended or failed its start-up has no computer number in its line, which is
    // how it is told apart.
    for (auto& pc : pcs) {
        const QJsonObject ready = pc->next();
        pc->day.computerNo = ready.value(QStringLiteral("computerNo")).toString();
        pc->day.checkMs = ready.value(QStringLiteral("checkMs")).toDouble();
        if (pc->day.computerNo.isEmpty())
            round.broken << QStringLiteral("%1 did not start: %2")
                                .arg(pc->day.folder, toldOf(ready).join(QStringLiteral(" | ")));
    }
    if (!round.broken.isEmpty())
        return round;

    QElapsedTimer wall;
    wall.start();
    // The words go out in a loop of their own; reading each answer here would make the PCs log in
    // one after another.
    for (auto& pc : pcs)
        pc->tell(kGo);
    // Reading in order does not distort the times: each PC measures its own, and early answers
    // wait in the pipe. The wall time ends once the last answer is in.
    for (auto& pc : pcs) {
        const QJsonObject line = pc->next();
        pc->day.outcome =
            line.value(QStringLiteral("outcome")).toString(QStringLiteral("no answer"));
        pc->day.launch = line.value(QStringLiteral("launch")).toString();
        pc->day.loginMs = line.value(QStringLiteral("ms")).toDouble();
        pc->day.told = toldOf(line);
    }
    round.loginWallMs = double(wall.nsecsElapsed()) / 1e6;
    // The PCs now wait for the logout word, so their seats stand still while they are checked.
    checkSeats(pcs, academy, round.broken);

    for (auto& pc : pcs)
        pc->tell(kLogout);
    for (auto& pc : pcs) {
        // A logout time of -1 marks a PC that gave no answer. Waiting for the process to end keeps
        // the final row checks from running beside a PC still at work.
        pc->day.logoutMs = pc->next().value(QStringLiteral("ms")).toDouble(-1);
        pc->waitForEnd();
        round.pcs.push_back(pc->day);
    }
    checkAcademyRows(before, academy, round.broken);
    round.oldActivityLeft = academy.count(QStringLiteral("TV_Academy"), kOldActivity);
    // With 9 users at most 18 old rows can remain. 20 would mean rows were added, and 17 that one
    // user's pair was purged by half.
    if (round.oldActivityLeft > plan.users * kRowsPerAge ||
        round.oldActivityLeft % kRowsPerAge != 0)
        round.broken << QStringLiteral("%1 old activity rows for %2 users")
                            .arg(round.oldActivityLeft)
                            .arg(plan.users);
    return round;
}

} // namespace zentrova::load
