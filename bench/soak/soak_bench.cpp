// A school day on one PC: one portal process logs in, runs the update
// check, opens the course list and the update manager (offscreen, the
// manager refreshed), starts the main course (a stand-in: nothing runs) and
// logs out, ROUNDS times (1,000 by default), on the demo academy's servers.
// Resident memory, open files (/proc/self/fd) and the server files held
// open (one per physical server connection) are sampled after every round;
// the first tenth is the warm-up, and the second tenth is compared with the
// last.
//   soak_bench [ROUNDS]
#include "bench/unattended/unattended.h"
#include "common/core/activity_log.h"
#include "common/platform/settings_store.h"
#include "common/ui/picture_button.h"
#include "portal/base/logout.h"
#include "portal/base/portal_context.h"
#include "portal/base/startup.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/launch.h"
#include "portal/catalog/update_check.h"
#include "portal/screens/course_list.h"
#include "portal/screens/update_manager.h"
#include "portal/session/login_verification.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace zentrova;

namespace {

// One reading of this process; mean() also uses the type for its running sum and its result.
struct Sample {
    double residentMiB = 0;
    int openFiles = 0;
    int serverFiles = 0; // open handles on the server's database files
};

// Reads Linux's /proc, so nothing is measured by the portal itself. If statm cannot be opened, the
// memory figure stays 0.
Sample sample(const QString& serverFolder) {
    Sample now;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        // The second field of statm counts resident pages, hence the page size: 25,600 pages of
        // 4,096 bytes give 100 MiB.
        if (fields.size() > 1)
            now.residentMiB = fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
    }
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System keeps descriptors whose links lead to no ordinary file, such as sockets and
    // pipes; without it they would be missing from the count.
    for (const QString& fd :
         fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        ++now.openFiles;
        // Each entry is a link to what the descriptor has open, so a target under the server
        // folder adds 1 and any other adds 0.
        now.serverFiles += QFileInfo(fds.filePath(fd)).symLinkTarget().startsWith(serverFolder);
    }
    return now;
}

// Averages samples from `from` up to but not including `to`; the range must not be empty, since
// its length is the divisor.
Sample mean(const std::vector<Sample>& samples, size_t from, size_t to) {
    Sample sum;
    for (size_t i = from; i < to; ++i) {
        sum.residentMiB += samples[i].residentMiB;
        sum.openFiles += samples[i].openFiles;
        sum.serverFiles += samples[i].serverFiles;
    }
    const double n = double(to - from);
    // Adding 0.5 before the cut to int rounds the counts to the nearest: 1,050 files over 100
    // samples is 10.5 and gives 11.
    return {sum.residentMiB / n, int(sum.openFiles / n + 0.5), int(sum.serverFiles / n + 0.5)};
}

// The servers and one PC as bench/load lays them out, with the demo's
// pictures in the portal's folder.
QString layOut(const QString& folder) {
    // QProcess::execute returns a negative number when the program cannot start or crashes, so the
    // test against 0 catches that as well as a failing script. The empty result tells main to
    // stop.
    if (QProcess::execute(QStringLiteral("python3"),
                          {QStringLiteral(ZENTROVA_SOURCE_DIR "/bench/load/lay_out_pcs.py"),
                           QStringLiteral("--out"), folder, QStringLiteral("--pcs"),
                           QStringLiteral("1"), QStringLiteral("--users"), QStringLiteral("1")}) !=
        0)
        return {};
    const QString install =
        QDir(folder).filePath(QStringLiteral("pc000/drive_c/Meridan/Zentrova_Main"));
    if (QProcess::execute(QStringLiteral(ZENTROVA_DEMO_ASSETS), {install}) != 0)
        return {};
    return install;
}

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 20 rounds keep tenth / 2 at 1 or more; with fewer it would be 0 and the table loop
    // below would never advance. Text that is no number counts as 0 and so gives 20.
    const int rounds = argc > 1 ? std::max(20, atoi(argv[1])) : 1000;
    // Removed with all its contents when main returns, after the store and context declared below
    // are gone.
    QTemporaryDir folder;
    qputenv("ZENTROVA_LOG_DIR", folder.filePath(QStringLiteral("logs")).toLocal8Bit());
    const QString install = layOut(folder.path());
    if (install.isEmpty())
        return 2;
    activity_log::open(QStringLiteral("Zentrova_2022_2"));
    const QString serverFolder = folder.filePath(QStringLiteral("server"));
    const QDir pc(folder.filePath(QStringLiteral("pc000")));
    // An unreadable login.json gives an empty object, and so an empty name and password.
    const QJsonObject login = [&] {
        QFile file(pc.filePath(QStringLiteral("login.json")));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }();

    // Declared before the context, and so destroyed after it, because portalServices() passes this
    // very object on under several interfaces.
    unattended::Services services;
    auto store = platform::SettingsStore::openFile(pc.filePath(QStringLiteral("settings.ini")));
    portal::PortalContext context(
        *store, DeploymentConfig::load(install + QStringLiteral("/Zentrova_2022_2.ini")),
        services.portalServices());
    const portal::catalog::CourseTable courses(
        portal::catalog::CourseNames::fromConfig(context.config));
    if (!portal::prepareStartup(context, install, QSize(1280, 800)))
        return 1;
    context.ComputerNo = portal::computerNumberOfThisPc(context);

    std::vector<Sample> samples;
    QElapsedTimer timer;
    timer.start();
    // The context and courses are shared by all rounds, so whatever a round leaves behind in them
    // adds up in the samples.
    for (int round = 0; round < rounds; ++round) {
        unattended::NoView view;
        portal::catalog::runLoginUpdateCheck(context, courses, view);
        // New boxes each round, because setName and setPassword can overwrite the typed text.
        unattended::TypedBoxes boxes(login.value(QStringLiteral("name")).toString(),
                                     login.value(QStringLiteral("password")).toString());
        // A failed step ends the run without a report, as later samples would no longer measure
        // the same work.
        if (portal::session::verifyLogin(context, boxes) != portal::session::LoginOutcome::LoggedIn)
            return 1;
        {
            // The block destroys the screen before the next step; processEvents delivers its
            // pending show and paint events first.
            portal::screens::CourseListScreen list(context, courses);
            list.show();
            QApplication::processEvents();
        }
        {
            portal::screens::UpdateManagerScreen manager(context, courses);
            manager.show();
            // Emitting the signal runs the connected slots directly, with no mouse event.
            Q_EMIT manager.PicFresh->clicked();
            QApplication::processEvents();
        }
        if (portal::catalog::launchProgram(context, courses,
                                           portal::catalog::ProgramButton::MenuMain) !=
            portal::catalog::LaunchOutcome::Started)
            return 1;
        portal::Logout(context);
        // No event loop runs here and processEvents leaves deleteLater() objects alone, so they
        // are deleted explicitly; otherwise they would pile up and look like a leak in the sample.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        samples.push_back(sample(serverFolder));
    }

    // With 1,000 rounds a tenth is 100, so rounds 101 to 200 are compared with 901 to 1,000.
    const size_t tenth = samples.size() / 10;
    std::printf("%d rounds in %.1f s\n", rounds, timer.elapsed() / 1000.0);
    std::printf("%8s %14s %11s %13s\n", "round", "resident MiB", "open files", "server files");
    // Steps by half a tenth past the warm-up: 1,000 rounds print 18 rows, from round 101 to 951.
    for (size_t i = tenth; i < samples.size(); i += tenth / 2)
        std::printf("%8zu %14.1f %11d %13d\n", i + 1, samples[i].residentMiB, samples[i].openFiles,
                    samples[i].serverFiles);
    const Sample first = mean(samples, tenth, 2 * tenth);
    const Sample last = mean(samples, samples.size() - tenth, samples.size());
    std::printf("second tenth: %.1f MiB, %d open files, %d server files\n", first.residentMiB,
                first.openFiles, first.serverFiles);
    // The percentage is relative to the second tenth: 100 MiB growing to 103 prints +3.0 %. It
    // does not affect the exit status.
    std::printf("last tenth:   %.1f MiB (%+.1f %%), %d open files, %d server files\n",
                last.residentMiB,
                100.0 * (last.residentMiB - first.residentMiB) / first.residentMiB, last.openFiles,
                last.serverFiles);
    return 0;
}
