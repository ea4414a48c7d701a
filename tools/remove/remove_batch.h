#pragma once

#include "common/ui/message_boxes.h"
#include "tools/ftp/batch_window.h"
#include "tools/ftp/ftp_client.h"

#include <QString>
#include <exception>

namespace zentrova::remove {

inline constexpr char kListFile[] = "SENDFILE_2016.mdb";

// frmDelete: the remover's window.
ftp::WindowLook windowLook();

// "Delete Corvane_2016/<name>".
QString removalOperation(const QString& fileName);

// The numbers the error report gives: 1 the settings, 2 the list file, 3 anything else.
int errorNumberOf(const std::exception& error);

// Reports an error that stops the remover (number and description), with the
// default pointer, and logs it.
void reportError(ui::MessageBoxes& messages, const std::exception& error);

// Deletes every listed file on the server in stored order, cancelling the
// client after each. An error is reported and stops the batch at once.
// Gives the exit code: 0 when the list is empty at the end.
int runRemoveBatch(ftp::FtpClient& client, const QString& listPath, ui::MessageBoxes& messages);

} // namespace zentrova::remove
