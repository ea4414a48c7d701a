#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

namespace zentrova::test {

// A real FTP server (pyftpdlib) on a free loopback port, serving a folder,
// for the life of the object. It knows two users: one who may do anything
// and one who may only read.
//
// Under wine a Windows test can start the Linux server but can neither read
// its port nor stop it: when ZENTROVA_FTP_BROKER names the port of
// tests/support/ftp_broker.py (scripts/wincheck runs one), the broker starts
// and stops the server instead.
class FtpTestServer {
public:
    static inline const QString kUser = QStringLiteral("teacher");
    static inline const QString kPassword = QStringLiteral("pw-Quill-7c1f");
    static inline const QString kReadOnlyUser = QStringLiteral("viewer");
    static inline const QString kReadOnlyPassword = QStringLiteral("pw-Lark-09ad");

    // extraArguments plant faults or TLS (see tests/support/ftp_server.py).
    explicit FtpTestServer(const QString& root, const QStringList& extraArguments = {});
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // "127.0.0.1:port", as the Host setting takes it.
    QString host() const;
    void stop();

private:
    QString startHere(const QStringList& arguments);
    QString startThroughBroker(const QStringList& arguments, quint16 brokerPort);

    QProcess process_;
    QTcpSocket broker_;
    quint16 port_ = 0;
};

} // namespace zentrova::test
