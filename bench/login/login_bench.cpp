// What a login costs on the server, and how long the update check at login
// and the update manager's refresh take for a small and a large catalog.
//   zentrova_bench_login DEMO_FOLDER    counts connections and statements of
//                                       one demo login (after scripts/demo)
//   zentrova_bench_login                times the update check and the
//                                       refresh for 20 and 1,000 catalog rows,
//                                       and the check with 10 courses whose
//                                       version files are Access files
#include "bench/unattended/unattended.h"
#include "common/access_writer/access_writer.h"
#include "common/db/connection.h"
#include "common/localdb/local_database.h"
#include "common/platform/settings_store.h"
#include "common/ui/qt_message_boxes.h"
#include "portal/base/portal_context.h"
#include "portal/base/startup.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/program_updates.h"
#include "portal/catalog/update_check.h"
#include "portal/session/login_verification.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zentrova;

namespace {

// The counters run on for the whole process, so a step's cost is the difference from a mark taken
// before it. If the mark held 12 statements and the counter now stands at 30, the step took 18. An
// empty mark gives the totals since the last reset.
void printStats(const char* step, db::Stats before) {
    const db::Stats now = db::stats();
    std::printf("%-22s physical connections %lld, opens %lld, statements %lld\n", step,
                now.physicalConnections - before.physicalConnections, now.opens - before.opens,
                now.statements - before.statements);
}

// Runs start-up, update check and login in the order a PC does, with a mark between the steps.
// Returns 1 when start-up fails or the login does not succeed, so counts of an incomplete run are
// not mistaken for a good one.
int countDemoLogin(const QString& demo) {
    unattended::Services services;
    auto store = platform::SettingsStore::openFile(
        QDir(demo).filePath(QStringLiteral("bench-settings.ini")));
    const QString install = QDir(demo).filePath(QStringLiteral("drive_c/Meridan/Zentrova_Main"));
    portal::PortalContext context(
        *store, DeploymentConfig::load(install + QStringLiteral("/Zentrova_2022_2.ini")),
        services.portalServices());
    const portal::catalog::CourseTable courses(
        portal::catalog::CourseNames::fromConfig(context.config));

    // Clears what opening the settings and configuration may have counted; the empty marks below
    // rely on starting from zero.
    db::resetStats();
    if (!portal::prepareStartup(context, install, QSize(1280, 800)))
        return 1;
    printStats("start-up lookup", {});
    // Taken anew before each step, so each printed line covers that step alone.
    db::Stats mark = db::stats();
    unattended::NoView view;
    portal::catalog::runLoginUpdateCheck(context, courses, view);
    printStats("update check at login", mark);
    mark = db::stats();
    // The typed name and password must belong to a user of the demo's server, or the run ends with
    // 1.
    unattended::TypedBoxes boxes(QStringLiteral("kim"), QStringLiteral("1234"));
    const auto outcome = portal::session::verifyLogin(context, boxes);
    printStats("login", mark);
    printStats("all together", {});
    return outcome == portal::session::LoginOutcome::LoggedIn ? 0 : 1;
}

// Times each run by itself and returns the middle value, so one slow first run does not shift the
// result. With 7 repeats the sorted index is 3, the fourth of seven; an even number gives the
// upper of the two middle values. There must be at least one repeat.
template <typename Run> double medianMs(int repeats, Run run) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct CatalogTimes {
    double check;   // the update check at login
    double refresh; // the update manager's refresh
};

// The kind of version file the courses' installers wrote.
enum class VersionFiles { Sqlite, Access };

// Both kinds hold the same table and the same single row, so the timings differ by file format and
// not by content. V1 is behind the V2 that catalogMs puts in the catalog.
void writeVersionFile(const QString& path, VersionFiles kind) {
    if (kind == VersionFiles::Access) {
        access_writer::writeAccessFile(
            path, {{QStringLiteral("pversion"),
                    {{QStringLiteral("pversion")},
                     {QStringLiteral("version1"), access_writer::JetTable::Type::Long},
                     {QStringLiteral("version2"), access_writer::JetTable::Type::Long}},
                    {{QStringLiteral("V1"), 0, 0}}}});
        return;
    }
    localdb::LocalDatabase::create(path).exec(
        QStringLiteral("CREATE TABLE pversion (pversion TEXT, version1 INTEGER, version2 INTEGER);"
                       "INSERT INTO pversion VALUES ('V1', 0, 0);"));
}

// A catalog of `rows` rows over the courses 1 to `courses`, every one of
// them installed one version behind.
CatalogTimes catalogMs(int rows, int courses, VersionFiles kind, int repeats) {
    // The whole world lives in this folder and is removed on return, so each call starts from
    // nothing.
    QTemporaryDir dir;
    const QString server = dir.filePath(QStringLiteral("server.db"));
    {
        // The inner block closes this handle before the portal code opens the same file.
        auto db = localdb::LocalDatabase::create(server);
        db.exec(QStringLiteral(
            "CREATE TABLE ZTV_Program (programno INTEGER, program TEXT, version TEXT, "
            "lastversion TEXT, pversion TEXT, showit TEXT, vmemo TEXT);"
            "CREATE TABLE ZTV_screen (ZTV_screen TEXT);"));
        // One transaction for all rows; otherwise SQLite would commit each of up to 1,000 inserts
        // by itself.
        db.begin();
        auto programs = db.table(QStringLiteral("ZTV_Program"));
        // Course numbers wrap round: with 20 courses, row 19 is course 20 and row 20 is course 1
        // again, so 1,000 rows give each course 50.
        for (int i = 0; i < rows; ++i)
            programs.addNew({{QStringLiteral("programno"), i % courses + 1},
                             {QStringLiteral("program"), QStringLiteral("Course%1").arg(i)},
                             {QStringLiteral("version"), QStringLiteral("V2")},
                             {QStringLiteral("lastversion"), QStringLiteral("V1")}});
        db.commit();
    }
    unattended::Services services;
    auto store = platform::SettingsStore::openFile(dir.filePath(QStringLiteral("settings.ini")));
    // Drive C is mapped into the temporary folder, so the courses' paths do not touch the real
    // machine.
    QString config =
        QStringLiteral("[Drives]\nC=%1\n[Courses]\n").arg(dir.filePath(QStringLiteral("c")));
    // All 20 courses get a name even when fewer are installed; with 10 installed the other 10 are
    // just not on the drive.
    for (int n = 1; n <= 20; ++n)
        config += QStringLiteral("%1=Course%1\n").arg(n);
    config += QStringLiteral("19.Short=S19\n19.Long=L19\n");
    portal::PortalContext context(*store, DeploymentConfig::fromText(config, dir.path()),
                                  services.portalServices());
    const QString role = QStringLiteral("Provider=SQLite;Data Source=") + server;
    // Each of the six roles points at the one server file made above.
    context.roles = {role, role, role, role, role, role};
    context.InstallFolder = dir.filePath(QStringLiteral("install/"));
    QDir().mkpath(context.InstallFolder);
    const portal::catalog::CourseTable table(
        portal::catalog::CourseNames::fromConfig(context.config));
    // The courses are installed under the version file names of both the
    // check and the refresh.
    for (int n = 1; n <= courses; ++n) {
        // The check and the refresh may look for different version files for the same course, so
        // both are asked for their path.
        for (auto op : {portal::catalog::CourseOperation::LoginCheck,
                        portal::catalog::CourseOperation::Refresh}) {
            const auto course = table.byNumber(op, n);
            const QString path = context.hostPath(course->installFolder + course->versionFile);
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Where both operations name the same file, the second pass must leave it alone, since
            // creating its table again would fail.
            if (!QFile::exists(path))
                writeVersionFile(path, kind);
        }
    }
    unattended::NoView view;
    CatalogTimes times{};
    // The repeats run on the same catalog and the same installed files; nothing is laid out again
    // between them.
    times.check =
        medianMs(repeats, [&] { portal::catalog::runLoginUpdateCheck(context, table, view); });
    // Built outside the timed call, so the refresh figure does not include the construction.
    portal::catalog::ProgramUpdates updates(context, table);
    times.refresh = medianMs(repeats, [&] { updates.refresh(view); });
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // With a folder only the statement counts are printed; the timings below need no demo.
    if (argc > 1)
        return countDemoLogin(QString::fromLocal8Bit(argv[1]));
    // Both runs have the same 20 installed courses, so the difference between them comes from the
    // catalog's length and not from more version files.
    for (int rows : {20, 1000}) {
        const CatalogTimes times = catalogMs(rows, 20, VersionFiles::Sqlite, 7);
        std::printf("update check, %4d catalog rows: median %.1f ms\n", rows, times.check);
        std::printf("refresh,      %4d catalog rows: median %.1f ms\n", rows, times.refresh);
    }
    // This run has 10 courses against 20 above, so compare the time per course rather than the
    // totals.
    const CatalogTimes access = catalogMs(10, 10, VersionFiles::Access, 7);
    std::printf("update check, 10 courses, Access version files: median %.1f ms\n", access.check);
    std::printf("refresh,      10 courses, Access version files: median %.1f ms\n", access.refresh);
    // The timings are only printed and not held against a limit, so they do not affect the exit
    // code.
    return 0;
}
