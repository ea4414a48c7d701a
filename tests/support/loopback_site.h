#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace zentrova::test {

// A web site on a loopback port, served from the test's own event loop. Each
// known path answers a page with the given title; other paths answer 404. A
// silent site accepts connections and never answers.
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
inline quint16 closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes
}

} // namespace zentrova::test
