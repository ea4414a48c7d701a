#include "common/core/activity_log.h"
#include "common/web/download_window.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_env.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using zentrova::test::RecordingMessageBoxes;
using zentrova::test::TempFolder;
using zentrova::web::WebDownloadWindow;

namespace {

// A web site on a loopback port. Each known path answers a page with the
// given title; other paths answer 404. A silent site accepts connections and
// never answers.
class LoopbackSite {
public:
    explicit LoopbackSite(QMap<QString, QString> titles, bool silent = false)
        : titles_(std::move(titles)), silent_(silent) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }

    QString base() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
    }
    int requests() const { return requests_; }

private:
    void serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            ++requests_;
            if (silent_)
                return;
            const QString path = QString::fromLatin1(request->split(' ').value(1));
            socket->write(titles_.contains(path) ? page(titles_.value(path))
                                                 : QByteArray("HTTP/1.0 404 Not Found\r\n"
                                                              "Content-Length: 0\r\n\r\n"));
            socket->disconnectFromHost();
        });
    }

    static QByteArray page(const QString& title) {
        const QByteArray body =
            "<html><head><title>" + title.toUtf8() + "</title></head><body>x</body></html>";
        return "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    QTcpServer server_;
    QMap<QString, QString> titles_;
    bool silent_;
    int requests_ = 0;
};

// A loopback port that nothing listens on.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes
}

// What the test saw of one showing of the window.
struct Seen {
    QSize size;
    QString caption;
    Qt::WindowFlags flags;
    Qt::WindowModality modality = Qt::NonModal;
    bool loadFinished = false;
    bool loadOk = false;
    QString url;
    QString title;
};

// Calls showModal and plays the user: once closeWhen() holds for the shown
// window, notes what it shows and closes it. A deadline closes it anyway, so
// a fault shows as a failed expectation, never as a hung test.
Seen showAndClose(zentrova::web::DownloadWindow& window, const QString& address,
                  std::function<bool(const QSignalSpy& loads)> closeWhen) {
    Seen seen;
    std::unique_ptr<QSignalSpy> loads;
    QDeadlineTimer deadline(30000);
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* frame = QApplication::activeModalWidget();
        QObject* web = frame ? frame->findChild<QObject*>(QStringLiteral("Web1")) : nullptr;
        if (!web)
            return;
        if (!loads)
            loads = std::make_unique<QSignalSpy>(web, SIGNAL(loadFinished(bool)));
        if (!closeWhen(*loads) && !deadline.hasExpired())
            return;
        seen.size = frame->size();
        seen.caption = frame->windowTitle();
        seen.flags = frame->windowFlags();
        seen.modality = frame->windowModality();
        seen.loadFinished = !loads->isEmpty();
        seen.loadOk = seen.loadFinished && loads->constLast().at(0).toBool();
        seen.url = web->property("url").toUrl().toString();
        seen.title = web->property("title").toString();
        frame->close();
    });
    user.start();
    window.showModal(address);
    return seen;
}

bool loaded(const QSignalSpy& loads) {
    return !loads.isEmpty();
}

class DownloadWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The engine refuses to run as root with its sandbox, and this machine
        // has no graphics driver.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    void SetUp() override {
        zentrova::activity_log::openFile(log_.file(QStringLiteral("web.log")));
    }
    void TearDown() override { zentrova::activity_log::close(); }

    QString logText() const {
        QFile file(log_.file(QStringLiteral("web.log")));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    TempFolder log_;
    RecordingMessageBoxes messages_;
};

} // namespace

TEST_F(DownloadWindowTest, EachShowingOpensItsOwnAddressInAFixedModalWindow) {
    LoopbackSite site(
        {{QStringLiteral("/download/C_Zentrova_Main.html"), QStringLiteral("Full")},
         {QStringLiteral("/download/C_Zentrova_Main_Patch.html"), QStringLiteral("Patch")}});
    WebDownloadWindow window(zentrova::web::launcherDownloadLook(), messages_);

    const QString full = site.base() + QStringLiteral("download/C_Zentrova_Main.html");
    const QString patch = site.base() + QStringLiteral("download/C_Zentrova_Main_Patch.html");
    const Seen first = showAndClose(window, full, loaded);
    const Seen second = showAndClose(window, patch, loaded);

    EXPECT_EQ(first.url, full);
    EXPECT_EQ(first.title, QStringLiteral("Full"));
    EXPECT_TRUE(second.loadOk);
    EXPECT_EQ(second.url, patch);
    EXPECT_EQ(second.title, QStringLiteral("Patch"));

    EXPECT_EQ(second.size, QSize(936, 716));
    EXPECT_EQ(second.caption, QStringLiteral("Nuvatek Download"));
    EXPECT_TRUE(second.flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(second.flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(second.flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(second.modality, Qt::ApplicationModal);

    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("page ") + full)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("page ") + patch)) << log.toStdString();
    EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(DownloadWindowTest, TheBaseAddressOpensTheHomePage) {
    LoopbackSite site({{QStringLiteral("/"), QStringLiteral("Nuvatek Home")}});
    WebDownloadWindow window(zentrova::web::portalDownloadLook(), messages_);

    const Seen seen = showAndClose(window, site.base(), loaded);

    EXPECT_TRUE(seen.loadOk);
    EXPECT_EQ(seen.title, QStringLiteral("Nuvatek Home"));
    EXPECT_EQ(seen.size, QSize(992, 705));
    EXPECT_EQ(seen.caption, QStringLiteral("Zentrova Download"));
}

TEST_F(DownloadWindowTest, APageThatCannotBeReachedStillLetsTheWindowClose) {
    WebDownloadWindow window(zentrova::web::launcherDownloadLook(), messages_);
    const QString nobody = QStringLiteral("http://127.0.0.1:%1/download/x.html").arg(closedPort());
    const Seen refused = showAndClose(window, nobody, loaded);
    EXPECT_TRUE(refused.loadFinished);
    EXPECT_FALSE(refused.loadOk);
    EXPECT_EQ(refused.url, nobody);

    // Closed by the user while the page is still loading.
    LoopbackSite silent({}, true);
    showAndClose(window, silent.base(), [&](const QSignalSpy&) { return silent.requests() > 0; });
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(DownloadWindowTest, WithoutTheBrowserModuleTheUserIsToldTheAddress) {
    TempFolder empty;
    TempFolder broken;
    // Whichever file name this system's loader looks for, it is not a library.
    for (const char* name :
         {"libzentrova_webview.so", "zentrova_webview.dll", "libzentrova_webview.dylib"})
        broken.write(QString::fromLatin1(name), "not a library");

    for (const TempFolder* folder : {&empty, &broken}) {
        RecordingMessageBoxes messages;
        WebDownloadWindow window(zentrova::web::launcherDownloadLook(), messages, {folder->path()});
        window.showModal(QStringLiteral("http://vendor.example/download/C_Zentrova_Main.html"));

        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_TRUE(messages.boxes[0].text.endsWith(
            QStringLiteral("\r\nhttp://vendor.example/download/C_Zentrova_Main.html")));
        EXPECT_EQ(messages.boxes[0].icon, zentrova::ui::Icon::Error);
    }
    EXPECT_TRUE(logText().contains(QStringLiteral("failure browser module: ")));
}
