#pragma once

#include "tools/ftp/ftp_client.h"

#include <QString>

namespace zentrova::ftp {

struct JobResult {
    enum class Kind { Done, Failed, NoConnection };
    Kind kind = Kind::Failed;
    QString reason;
};

// One file's job: bring the client to a connected, logged-in state, then
// carry out the operation; each step is waited for with the event loop running.
JobResult runFtpJob(FtpClient& client, const QString& operation);

// Returns when the client's current call has ended; the event loop runs meanwhile.
void waitUntilFinished(FtpClient& client);

} // namespace zentrova::ftp
