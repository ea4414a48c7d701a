#pragma once

#include "common/core/failure.h"
#include "tools/ftp/ftp_client.h"
#include "tools/ftp/list_batch.h"

#include <QString>
#include <exception>

namespace zentrova::remove {

inline constexpr char kListFile[] = "SENDFILE_2016.mdb";

// "Delete Corvane_2016/<name>".
QString removalOperation(const QString& fileName);

// The report of an error that stops the remover: "Error <number>:", a blank
// line and the detail, numbered 1 for the settings, 2 for the list file and
// 3 for anything else.
Failure errorReportOf(const std::exception& error);

// Deletes every listed file on the server in stored order. An error stops
// the batch at once and comes back to be reported.
ftp::BatchEnd runRemoveBatch(ftp::FtpClient& client, const QString& listPath);

} // namespace zentrova::remove
