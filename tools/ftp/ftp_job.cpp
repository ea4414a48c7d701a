#include "tools/ftp/ftp_job.h"

#include <QEventLoop>

namespace zentrova::ftp {

void waitUntilFinished(FtpClient& client) {
    QEventLoop loop;
    QObject::connect(&client, &FtpClient::finished, &loop, &QEventLoop::quit);
    while (client.stillExecuting())
        loop.exec();
}

JobResult runFtpJob(FtpClient& client, const QString& operation) {
    client.connectToServer();
    waitUntilFinished(client);
    if (!client.outcome().done)
        return {JobResult::Kind::NoConnection, client.outcome().reason};
    client.execute(operation);
    waitUntilFinished(client);
    const FtpOutcome outcome = client.outcome();
    return {outcome.done ? JobResult::Kind::Done : JobResult::Kind::Failed, outcome.reason};
}

} // namespace zentrova::ftp
