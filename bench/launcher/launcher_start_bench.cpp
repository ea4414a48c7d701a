// How long the user waits for the portal when it is current: from starting
// the launcher to the portal's process running, against starting the portal
// directly. The portal is a stand-in that notes the moment it started; the
// server is an SQLite file reached through ODBC, as in the demo.
//
//   launcher_start_bench [runs]

#include "common/db/connection.h"
#include "common/localdb/local_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Wall-clock time rather than a steady clock, because timeStart subtracts this from a time that
// another process wrote, and both must count from the same epoch.
long long microsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds the whole installation in a temporary folder, which goes away with the object. The
// program, its version file and the ini all hang on root_, so World must outlive the processes
// started from it.
class World {
public:
    World() : folder_(root_.path() + QStringLiteral("/c/Meridan/Zentrova_Main")) {
        QDir().mkpath(folder_);
        QFile::copy(QStringLiteral(ZENTROVA_STAND_IN_PORTAL), portal());
        auto file = zentrova::localdb::LocalDatabase::create(folder_ +
                                                             QStringLiteral("/pVersion_2014.mdb"));
        file.exec(QStringLiteral(
            "create table pversion (pversion text, version1 integer, version2 integer)"));
        file.exec(QStringLiteral("insert into pversion values ('V2.0', 1, 1)"));

        const QString connection =
            QStringLiteral("Provider=SQLite;Data Source=%1/server.db").arg(root_.path());
        {
            // The block ends this connection before closeIdleConnections runs, so it is no longer
            // in use by then.
            auto server = zentrova::db::Connection::open(QStringLiteral("setup"), connection, {});
            server.execute(
                QStringLiteral("create table Brev_p_updateversion (product nvarchar(50), "
                               "version nvarchar(20), lastversion nvarchar(20))"));
            // The version here equals the V2.0 in the local pversion table, which is what makes
            // the portal count as current in this measurement.
            server.execute(QStringLiteral("insert into Brev_p_updateversion values "
                                          "('Zentrova_Main', 'V2.0', 'V1.9')"));
        }
        zentrova::db::Connection::closeIdleConnections();

        // The local variable hides the method of the same name, hence this->.
        QFile ini(this->ini());
        ini.open(QIODevice::WriteOnly);
        // Drive C points to the c folder under the root, the one in which folder_ lies. Both
        // arguments go in at one pass, so a percent sign inside the connection text is not taken
        // for a placeholder.
        ini.write(QStringLiteral(
                      "[Server]\nLauncherConnection=%1\n[Web]\nVendorWebSite=http://127.0.0.1:9/\n"
                      "[Drives]\nC=%2/c\n")
                      .arg(connection, root_.path())
                      .toUtf8());
    }

    QString portal() const { return folder_ + QStringLiteral("/Zentrova_2022_2.exe"); }
    QString ini() const { return root_.path() + QStringLiteral("/Zentrova_2022.ini"); }
    QString logFolder() const { return root_.path() + QStringLiteral("/log"); }

    // Microseconds from the call to the portal's start.
    long long timeStart(const std::function<void()>& start) const {
        const QString marker = folder_ + QStringLiteral("/started.txt");
        // A marker left by the previous run would be found at the first poll and give a start time
        // from before this call.
        QFile::remove(marker);
        const long long before = microsNow();
        start();
        // 6000 polls with 5 ms of sleep make the 30 s named in the message. Polling does not blur
        // the result, since the time comes from the marker's text.
        for (int polls = 0; polls < 6000; ++polls) {
            QFile file(marker);
            if (file.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> lines = file.readAll().split('\n');
                // Three parts mean two line ends, so the second line, the start time, is complete.
                // "a\n170" gives two parts and is polled again, while "a\n1700\n" gives three.
                if (lines.size() >= 3)
                    return lines[1].toLongLong() - before;
            }
            QThread::msleep(5);
        }
        std::fprintf(stderr, "the portal did not start within 30 s\n");
        std::exit(1);
    }

private:
    // Must stay ahead of folder_, whose initialiser calls root_.path().
    QTemporaryDir root_;
    QString folder_;
};

struct Summary {
    double median, min, max;
};

// Sorts its own copy and needs at least one value. 15 runs give index 7, the middle one; an even
// number gives the upper of the two middle values.
Summary summarise(std::vector<long long> micros) {
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2] / 1000.0, micros.front() / 1000.0, micros.back() / 1000.0};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 and is raised to 1, so summarise gets no empty list.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    World world;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZENTROVA_LOG_DIR"), world.logFolder());

    std::vector<long long> viaLauncher, direct;
    for (int i = 0; i < runs; ++i) {
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        viaLauncher.push_back(world.timeStart([&] {
            launcher.start(QStringLiteral(ZENTROVA_LAUNCHER_EXE),
                           {QStringLiteral("--config"), world.ini()});
        }));
        // timeStart returns as soon as the marker is there, perhaps with the launcher still
        // running. Waiting keeps it from overlapping the direct start that is timed next.
        launcher.waitForFinished(30000);

        QProcess portal;
        // The same folder in which timeStart looks for started.txt.
        portal.setWorkingDirectory(QFileInfo(world.portal()).absolutePath());
        direct.push_back(world.timeStart([&] { portal.start(world.portal(), {}); }));
        portal.waitForFinished(30000);
    }

    const Summary l = summarise(viaLauncher);
    const Summary d = summarise(direct);
    std::printf("portal process started, %d runs, QT_QPA_PLATFORM=%s (ms: median, min, max)\n",
                runs, qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("  through the launcher  %8.1f %8.1f %8.1f\n", l.median, l.min, l.max);
    std::printf("  started directly      %8.1f %8.1f %8.1f\n", d.median, d.min, d.max);
    // The difference of the two medians, not the median of the differences run by run.
    std::printf("  launcher adds         %8.1f (median)\n", l.median - d.median);
    return 0;
}
