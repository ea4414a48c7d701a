// What the portal costs a PC: its resident memory at the login screen and
// after the download window has opened once, and the time from a click on
// the menu's main program to its process being started.
//
// The portal's own screens and services run in this process on a world of
// their own: the demo's pictures in a temporary install folder, an SQLite
// academy server, a drive C with the demo's sample course installed as the
// main learning program, and the vendor's download page on a loopback port.

#include "common/core/program_end.h"
#include "common/core/program_starter.h"
#include "common/localdb/local_database.h"
#include "common/platform/settings_store.h"
#include "common/ui/backdrop.h"
#include "common/ui/picture_button.h"
#include "common/ui/qt_message_boxes.h"
#include "portal/base/portal_context.h"
#include "portal/catalog/course_table.h"
#include "portal/screens/login_screen.h"
#include "portal/screens/portal_download_look.h"
#include "portal/screens/program_menu.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zentrova;
using namespace zentrova::portal;

namespace {

// Also the number of samples behind the medians printed at the end; it must stay above zero.
constexpr int kClicks = 20;

// Resident memory in KiB from the kernel's view of this process, or -1
// where the system does not offer it.
long residentKiB(const char* field = "VmRSS", const QString& process = QStringLiteral("self")) {
    // The kernel's status text has one field a line, such as "VmRSS:     20480 kB", from which the
    // number 20480 is taken. The multiline option lets the pattern match at the start of any line.
    // A process that has ended in the meantime also gives -1.
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The web engine draws pages in helper processes of its own; their memory
// comes on top of the portal's.
long helperProcessesKiB() {
    // Finds the helpers by their parent: a process counts when the PPid line of its status names
    // this one. Processes started by a helper are therefore not in the sum.
    const QString parent = QString::number(QCoreApplication::applicationPid());
    const QRegularExpression parentLine(QStringLiteral("^PPid:\\s+%1$").arg(parent),
                                        QRegularExpression::MultilineOption);
    long total = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // Entries of /proc that are not process numbers convert to 0 and are skipped.
        if (pid.toLong() > 0 && status.open(QIODevice::ReadOnly) &&
            parentLine.match(QString::fromLatin1(status.readAll())).hasMatch())
            total += std::max(0L, residentKiB("VmRSS", pid));
    }
    return total;
}

// The median of a set of durations, in milliseconds.
double medianMs(std::vector<qint64> ns) {
    // The vector is a copy, so the caller's samples keep their order. For 20 clicks the index is
    // 10, the upper of the two middle values.
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

void report(const char* what, long kib) {
    std::printf("%-52s %8.1f MiB\n", what, kib / 1024.0);
}

// Keeps the screens, their timers and the loopback page alive for a fixed time without handing
// control to app.exec(). The short sleep stops the loop from using a full core while nothing
// happens.
void runEventsFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The vendor's download page, answered on a loopback port.
class VendorSite {
public:
    // Without a port number the system picks a free one, which base() then reports. The site
    // answers in this thread, so a page is served only while events are being processed.
    VendorSite() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // A request may arrive in pieces. It is only peeked at until the blank line
                    // that ends its header is there; until then the next readyRead looks again.
                    if (!socket->peek(8192).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    // The same page answers any address. Its title is what openDownloadWindowOnce
                    // waits for, so the two texts must stay equal.
                    const QByteArray body = "<html><head><title>Zentrova download</title></head>"
                                            "<body><h1>Zentrova</h1><p>Setup</p></body></html>";
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the written answer has gone out; the disconnected signal
                    // then deletes the socket.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString base() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
    }

private:
    QTcpServer server_;
};

// A message box here would mean the world is wrong; it must not wait for a user.
class PrintedMessages final : public MessageBoxes {
public:
    void show(const QString& text, const QString& title, Icon) override {
        ++shown;
        std::fprintf(stderr, "message %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool askYesNo(const QString& text, const QString& title, Icon icon) override {
        show(text, title, icon);
        return false;
    }
    int shown = 0;
};

// Drops the screens' requests to move on, because main itself decides which screen is up and when.
class IgnoringNavigator final : public Navigator {
public:
    void showNext(ScreenId) override {}
    void showOnTop(ScreenId) override {}
};

// The real process start, timed from the click that led to it.
class TimedStarter final : public ProgramStarter {
public:
    bool start(const QString& hostPath) override {
        const qint64 before = sinceClick.nsecsElapsed();
        const bool started = real_.start(hostPath);
        elapsedNs.push_back(sinceClick.nsecsElapsed());
        processNs.push_back(elapsedNs.back() - before);
        return started;
    }
    bool showInFolder(const QString& hostPath) override { return real_.showInFolder(hostPath); }
    QElapsedTimer sinceClick;
    std::vector<qint64> elapsedNs;
    std::vector<qint64> processNs; // the operating system's part

private:
    ProcessStarter real_;
};

// The paths of the temporary world, all below one folder that is deleted together with this
// object; it must therefore outlive everything that uses its files. The folder paths end in a
// slash, since callers append names with a plain +.
struct World {
    QTemporaryDir root;
    QString install() const { return root.filePath(QStringLiteral("install/")); }
    QString driveC() const { return root.filePath(QStringLiteral("c/")); }
    QString server() const { return root.filePath(QStringLiteral("server.db")); }
    QString courseOutput() const { return root.filePath(QStringLiteral("course-output/")); }
};

bool buildWorld(const World& world) {
    // The folders come first: copying the course and creating its version file do not make them.
    QDir().mkpath(world.driveC() + QStringLiteral("Meridan/Brevanta"));
    QDir().mkpath(world.courseOutput());
    if (QProcess::execute(QStringLiteral(ZENTROVA_DEMO_ASSETS), {world.install()}) != 0)
        return false;
    const QString course = world.driveC() + QStringLiteral("Meridan/Brevanta/Zentrova_2.exe");
    if (!QFile::copy(QStringLiteral(ZENTROVA_SAMPLE_COURSE), course))
        return false;
    // An SQLite file under the name the catalog row for program 16 gives, despite its ending. Its
    // V2.0 equals that row's version, so the click finds the course up to date and goes on to
    // start it.
    auto version = localdb::LocalDatabase::create(
        world.driveC() + QStringLiteral("Meridan/Brevanta/pVersion_2014.mdb"));
    version.exec(
        QStringLiteral("CREATE TABLE pversion (pversion TEXT, version1 INTEGER, version2 INTEGER);"
                       "INSERT INTO pversion VALUES ('V2.0', 1, 1);"));
    QFile schema(QStringLiteral(ZENTROVA_SOURCE_DIR "/demo/server_schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    // The schema must be in place before the rows below can go in.
    auto server = localdb::LocalDatabase::create(world.server());
    server.exec(QString::fromUtf8(schema.readAll()));
    server.exec(QStringLiteral(
        "INSERT INTO ZTV_Program (programno, program, version, lastversion, pversion, showit, "
        "vmemo) "
        "VALUES (16, 'Zentrova', 'V2.0', 'V1.9', 'pVersion_2014', 'YES', 'Main course'),"
        "(1, 'Reading_2016', 'V3.0', 'V2.9', 'pVersion_2016', 'YES', 'Reading'),"
        "(2, 'Speaking_2016', 'V3.0', 'V2.9', 'pVersion_2016', 'YES', 'Speaking');"
        "INSERT INTO ZTV_screen VALUES ('');"));
    return true;
}

// Opens the download window on the page and closes it once the page is in.
void openDownloadWindowOnce(PageWindow& window, const QString& address) {
    // showModal does not return until the window is closed, so the timer is set going beforehand
    // and does its work from inside the window's own event loop.
    QTimer user;
    QDeadlineTimer deadline(30000);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* frame = QApplication::activeModalWidget();
        // The window is not up on the first ticks, and its browser may come later still; until
        // both are there the tick does nothing.
        QObject* browser = frame ? frame->findChild<QObject*>(QStringLiteral("Web1")) : nullptr;
        if (!browser)
            return;
        // After 30 seconds the window is closed even if the page never came, so the bench cannot
        // hang here.
        if (browser->property("title").toString() == QLatin1String("Zentrova download") ||
            deadline.hasExpired())
            frame->close();
    });
    user.start(20);
    window.showModal(address);
}

void click(QWidget* widget) {
    // Only the press is sent, without a release, so the button has to act on the press. sendEvent
    // returns after the widget has handled it, which means the start has been timed by then.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

bool waitForCourse(const QString& outputFile) {
    QDeadlineTimer deadline(20000);
    // Looks for the file the course writes, for up to 20 seconds, without processing events in the
    // meantime.
    while (!QFile::exists(outputFile) && !deadline.hasExpired())
        QThread::msleep(10);
    runEventsFor(50); // let the course write its picture and end
    // Gives false when the file never appeared. Removing it also matters for the next click, whose
    // wait would otherwise end at once on the old file.
    return QFile::remove(outputFile);
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads these variables when the application object is made, so they must be set before it.
    // A platform or browser flags already chosen outside are kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);

    World world;
    if (!buildWorld(world)) {
        std::fprintf(stderr, "cannot build the bench world in %s\n", qPrintable(world.root.path()));
        return 1;
    }
    // Must come before openUserStore below, so that the bench works on its own settings and not on
    // the user's. The course process inherits the variable after it and writes its output there.
    qputenv("ZENTROVA_SETTINGS_FILE", world.root.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ZENTROVA_SAMPLE_COURSE_OUTPUT", world.courseOutput().toUtf8());
    VendorSite site;

    auto store = platform::SettingsStore::openUserStore();
    PrintedMessages messages;
    ProcessEnd end;
    TimedStarter starter;
    SystemClock clock;
    IgnoringNavigator navigator;
    // The site must already be listening, since its address contains the port.
    web::DownloadWindow downloads(portal::screens::downloadWindowLook(), {site.base(), QString()},
                                  messages);
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + world.server();
    PortalContext context(
        *store,
        DeploymentConfig::fromText(QStringLiteral("[Drives]\nC=%1\n[Web]\nVendorWebSite=%2\n"
                                                  "[Computer]\nVolumeSerial=1A2B3C4D\n")
                                       .arg(world.driveC(), site.base()),
                                   world.root.path()),
        PortalServices{messages, end, starter, clock, navigator, &downloads});
    // One database plays the server for each of the six roles.
    context.roles = {connection, connection, connection, connection, connection, connection};
    context.InstallFolder = world.install();
    const catalog::CourseTable courses(catalog::CourseNames{});

    std::printf("Zentrova portal bench (%s)\n", qPrintable(QSysInfo::prettyProductName()));
    // The baseline to subtract from the later figures, taken before any window exists.
    report("resident memory, application only", residentKiB());

    ui::Backdrop backdrop(1280, 1024);
    backdrop.show();
    {
        // Lives only in this block, so the login screen is gone before the menu is built and
        // timed.
        screens::LoginScreen login(context, courses);
        login.show();
        runEventsFor(1000); // the update check starts on the third tick
        report("resident memory at the login screen", residentKiB());

        openDownloadWindowOnce(downloads, site.base() + QStringLiteral("download/C_Zentrova.html"));
        // Gives the closed window time to clean up, so the next figure shows what stays behind and
        // not what is just being released.
        runEventsFor(500);
        report("resident memory after one download window", residentKiB());
        // VmHWM is the kernel's high-water mark, so it includes the time while the page was open.
        report("peak resident memory so far", residentKiB("VmHWM"));
        report("web engine helper processes still running", helperProcessesKiB());
    }

    // The session is filled in by hand, since no login takes place here and the menu expects a
    // user.
    context.session.StudentNo = QStringLiteral("S1001");
    context.session.UserKind = QStringLiteral("Student");
    screens::ProgramMenu menu(context, courses);
    menu.show();
    runEventsFor(200);
    const QString output = world.courseOutput() + QStringLiteral("Zentrova_2.txt");
    for (int i = 0; i < kClicks; ++i) {
        // Started as close to the click as possible, and anew for each one, as the starter
        // measures from this point.
        starter.sinceClick.start();
        click(menu.picMenu[0]);
        // Waits for the course to finish, so one click's process does not slow the next one's
        // start.
        if (!waitForCourse(output)) {
            std::fprintf(stderr, "the course did not start\n");
            return 1;
        }
    }
    // These are iterators into the starter's samples; medianMs sorts a copy, so they still point
    // at the right values when printed.
    const auto [fastest, slowest] =
        std::minmax_element(starter.elapsedNs.begin(), starter.elapsedNs.end());
    std::printf("menu click to course process started (%d clicks, version check included):\n",
                kClicks);
    std::printf("  min %.2f ms   median %.2f ms   max %.2f ms\n", *fastest / 1e6,
                medianMs(starter.elapsedNs), *slowest / 1e6);
    std::printf("  of which the process start itself: median %.2f ms\n",
                medianMs(starter.processNs));
    return messages.shown == 0 ? 0 : 1;
}
