#include "tests/tools/ftp_test_server.h"

#include <stdexcept>

namespace zentrova::test {

FtpTestServer::FtpTestServer(const QString& root, const QStringList& extraArguments) {
    process_.setProgram(QStringLiteral(FTP_SERVER_PYTHON));
    process_.setArguments(QStringList{QStringLiteral(FTP_SERVER_SCRIPT), QStringLiteral("--root"),
                                      root, QStringLiteral("--user"), kUser,
                                      QStringLiteral("--password"), kPassword,
                                      QStringLiteral("--readonly-user"),
                                      kReadOnlyUser + QLatin1Char(':') + kReadOnlyPassword} +
                          extraArguments);
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    while (!process_.canReadLine() && process_.waitForReadyRead(15000)) {
    }
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    if (!line.startsWith(QStringLiteral("port ")))
        throw std::runtime_error("the test FTP server did not start");
    port_ = line.mid(5).toUShort();
}

FtpTestServer::~FtpTestServer() {
    stop();
}

QString FtpTestServer::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void FtpTestServer::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(10000);
}

} // namespace zentrova::test
