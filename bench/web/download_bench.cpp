// Fetches one large installer from a loopback web server twice: with curl,
// and through the download window as a user would (the page's link, the
// window's download bar). Prints both speeds and the resident memory of this
// process, which stands for the portal, before and after the download.
#include "common/ui/qt_message_boxes.h"
#include "common/web/download_window.h"
#include "portal/screens/portal_download_look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

using namespace zentrova;

namespace {

long residentKiB(const QString& process = QStringLiteral("self")) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Picks the number out of a line such as "VmRSS:   51200 kB". A missing file or line gives -1,
    // which helperProcessesKiB turns into 0.
    const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+) kB$"),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The web engine's helper processes, children of this one.
long helperProcessesKiB() {
    long total = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // Process folders begin with a digit; others are skipped, as are processes that have ended
        // since the listing.
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QStringList fields = QString::fromLatin1(stat.readAll()).split(QLatin1Char(' '));
        // In a line such as "4711 (render) S 4700 ..." the part at index 3 is the parent's number,
        // here 4700. value() gives an empty text for a shorter line, which matches no process.
        if (fields.value(3) == self)
            total += std::max(0L, residentKiB(pid));
    }
    return total;
}

// Lets the system choose a port by listening without a number. The probe closes on return, which
// frees the port for the web server that is given the number.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class SilentMessages final : public MessageBoxes {
public:
    void show(const QString& text, const QString&, Icon) override {
        std::printf("message: %s\n", qPrintable(text));
    }
    bool askYesNo(const QString&, const QString&, Icon) override { return false; }
};

// Declines both requests, so the finished installer is not run and no browser opens during the
// measurement.
class NoDesktop final : public web::Desktop {
public:
    bool openInBrowser(const QUrl&) override { return false; }
    bool openDownloaded(const QString&) override { return false; }
};

// 209,715,200 bytes in 400 ms are 200 MiB in 0.4 s, so 500 MiB/s. A time of 0 or less gives 0
// instead of a division by zero.
double mibPerSecond(qint64 bytes, qint64 ms) {
    return ms > 0 ? bytes / 1048576.0 / (ms / 1000.0) : 0;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is created, so that the platform plugin and the web engine find them
    // when they start.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Unbuffered, so lines appear at once during a long run and in order with what the child
    // processes print.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const qint64 mib = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 200;
    const qint64 size = mib * 1024 * 1024;

    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("site/download/files"));
    QDir(work.path()).mkpath(QStringLiteral("window"));
    {
        // The block closes both files, and so writes them out in full, before the server hands
        // them out.
        QFile page(work.filePath(QStringLiteral("site/download/C_Big.html")));
        page.open(QIODevice::WriteOnly);
        // The page clicks its own link as it loads, so the download begins without a user. The
        // link is relative and leads to files/ beside the page.
        page.write("<html><head><title>Big</title></head><body>"
                   "<a id='get' href='files/big_setup.exe'>installer</a>"
                   "<script>document.getElementById('get').click()</script></body></html>");
        QFile big(work.filePath(QStringLiteral("site/download/files/big_setup.exe")));
        big.open(QIODevice::WriteOnly);
        // One block of 1 MiB written mib times gives exactly size bytes, the number the saved file
        // is compared with at the end.
        const QByteArray block(1024 * 1024, 'z');
        for (qint64 n = 0; n < mib; ++n)
            big.write(block);
    }

    const quint16 port = freePort();
    QProcess server;
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                  QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("--directory"), work.filePath(QStringLiteral("site"))});
    server.waitForStarted();
    // waitForStarted tells that the process runs, not that it listens yet. A refused connection
    // fails quickly, so the sleep spaces out the tries.
    for (int tries = 0; tries < 100; ++tries) { // until the server answers
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(100))
            break;
        QThread::msleep(100);
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);

    std::printf("download of %lld MiB on loopback\n", mib);
    QElapsedTimer clock;
    clock.start();
    // execute blocks until curl ends, so its time includes starting and ending the process.
    const int curl = QProcess::execute(QStringLiteral("curl"),
                                       {QStringLiteral("-s"), QStringLiteral("-o"),
                                        work.filePath(QStringLiteral("curl.bin")),
                                        base + QStringLiteral("download/files/big_setup.exe")});
    const qint64 curlMs = clock.elapsed();
    if (curl == 0)
        std::printf("  curl:            %6lld ms  %7.1f MiB/s\n", curlMs,
                    mibPerSecond(size, curlMs));

    // Taken before the download window is constructed, so its cost shows in the later figures.
    const long before = residentKiB();
    SilentMessages messages;
    NoDesktop desktop;
    web::DownloadWindow window(portal::screens::downloadWindowLook(),
                               {base, work.filePath(QStringLiteral("window"))}, messages, desktop,
                               web::DownloadWindow::defaultModuleFolders());
    // -1 stands for not seen yet, as 0 ms would be a valid time.
    qint64 started = -1;
    qint64 finished = -1;
    long during = 0;
    QTimer poll;
    // Runs inside the modal window's event loop and watches it from outside by its widgets' object
    // names. Those names, and the words "complete" and "failed" in the status text, must match the
    // window's.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* frame = QApplication::activeModalWidget();
        if (!frame)
            return;
        auto* progress = frame->findChild<QProgressBar*>(QStringLiteral("downloadProgress"));
        // Keeps the first moment the bar is visible, which leaves loading the page out of the
        // download's speed.
        if (started < 0 && progress && progress->isVisible())
            started = clock.elapsed();
        if (clock.elapsed() > 600000) // never waits forever for a stuck download
            frame->close();
        auto* status = frame->findChild<QLabel*>(QStringLiteral("downloadStatus"));
        // A failed download also ends the wait and sets finished; the file size checked after
        // showModal tells the two apart.
        if (status && (status->text().contains(QStringLiteral("complete")) ||
                       status->text().contains(QStringLiteral("failed")))) {
            finished = clock.elapsed();
            // Measured before the window closes, while it still holds what the download needed.
            during = residentKiB();
            frame->close();
        }
    });
    poll.start(2);
    // Restarted so that both moments count from opening the window: a bar seen at 800 ms and an
    // end at 1,300 ms make a download of 500 ms.
    clock.restart();
    window.showModal(base + QStringLiteral("download/C_Big.html"));
    const qint64 windowMs = finished - started;
    const QFileInfo saved(work.filePath(QStringLiteral("window/big_setup.exe")));
    // Success needs both an end seen by the timer and a saved file of full size. In the ratio, 400
    // ms for curl against 500 ms here prints 0.80, so less than 1 means slower than curl.
    if (finished > 0 && saved.size() == size)
        std::printf("  download window: %6lld ms  %7.1f MiB/s  (%.2f x curl; %lld ms from opening "
                    "the window)\n",
                    windowMs, mibPerSecond(size, windowMs),
                    windowMs > 0 ? double(curlMs) / windowMs : 0.0, finished);
    else
        std::printf("  download window: did not complete (%lld of %lld bytes)\n", saved.size(),
                    size);

    // Lets events left over from closing the window run before the last memory figures are taken.
    QCoreApplication::processEvents();
    std::printf("resident memory of this process, the portal's stand-in:\n");
    std::printf("  before the window:           %7ld KiB\n", before);
    std::printf("  download just finished:      %7ld KiB\n", during);
    std::printf("  after the window closed:     %7ld KiB\n", residentKiB());
    std::printf("  the engine's helper processes: %5ld KiB\n", helperProcessesKiB());
    // The web server does not end by itself. Waiting after the kill lets it finish before its
    // QProcess and the folder it serves are destroyed.
    server.kill();
    server.waitForFinished();
    return 0;
}
