#include "common/web/download_window.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/launch.h"
#include "tests/portal/portal_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zentrova::portal;
using zentrova::test::PortalFixture;

namespace {

// The vendor's download pages on a loopback port: each page's title is its
// path.
class VendorPages {
public:
    VendorPages() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                answer(socket);
        });
    }
    QString base() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
    }

private:
    static void answer(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (!socket->peek(8192).contains("\r\n\r\n"))
                return;
            const QByteArray path = socket->readAll().split(' ').value(1);
            const QByteArray body = "<html><head><title>" + path + "</title></head></html>";
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
    QTcpServer server_;
};

// Plays the user at the download window: notes the title of each page
// once it is in and closes the window. A deadline closes it anyway, so a
// fault fails the test instead of hanging it.
class PageReader {
public:
    PageReader() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(20);
    }
    std::vector<QString> titles;

private:
    void look() {
        QWidget* frame = QApplication::activeModalWidget();
        QObject* browser = frame ? frame->findChild<QObject*>(QStringLiteral("Web1")) : nullptr;
        if (!browser) {
            deadline_ = QDeadlineTimer(30000);
            return;
        }
        const QString title = browser->property("title").toString();
        if (!title.startsWith(QLatin1Char('/')) && !deadline_.hasExpired())
            return;
        titles.push_back(title);
        frame->close();
    }
    QTimer timer_;
    QDeadlineTimer deadline_{30000};
};

} // namespace

TEST(DownloadPages, TwoLaunchesInARowShowTheirOwnPagesInTheBrowser) {
    // The engine refuses to run as root with its sandbox, and these machines
    // have no graphics driver.
    zentrova::test::ScopedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX", QStringLiteral("1"));
    zentrova::test::ScopedEnv gpu("QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--disable-gpu"));
    VendorPages site;
    PortalFixture portal(QStringLiteral("12345678"),
                         QStringLiteral("[Web]\nVendorWebSite=%1\n").arg(site.base()));
    portal.context().session.StudentNo = QStringLiteral("S1001");
    portal.writeFile(QStringLiteral("C:\\Meridan\\Brevanta\\Zentrova_2.exe"));
    portal.writeVersionFile(QStringLiteral("C:\\Meridan\\Brevanta\\pVersion_2014.mdb"),
                            {QStringLiteral("V1.9")});
    portal.server().exec(QStringLiteral("insert into ZTV_Program (program, version, lastversion) "
                                        "values ('Zentrova', 'V2.0', 'V1.9')"));
    zentrova::web::WebDownloadWindow browser(zentrova::web::portalDownloadLook(), portal.messages);
    portal.context().services.downloadWindow = &browser;
    const CourseTable courses({});
    PageReader user;

    EXPECT_EQ(launchProgram(portal.context(), courses, ProgramButton::MenuMain),
              LaunchOutcome::Started);
    EXPECT_EQ(launchProgram(portal.context(), courses, ProgramButton::MenuPrep),
              LaunchOutcome::NotInstalled);

    EXPECT_EQ(user.titles, (std::vector<QString>{QStringLiteral("/download/C_Zentrova_Patch.html"),
                                                 QStringLiteral("/download/C_Ardenly_2016.html")}));
    EXPECT_EQ(portal.context().downloadAddress,
              site.base() + QStringLiteral("download/C_Ardenly_2016.html"));
    ASSERT_EQ(portal.messages.boxes.size(), 1u);
    EXPECT_EQ(portal.messages.boxes[0].text,
              QStringLiteral("Ardenly_2016 Not Found.  Try Download Again."));
}
