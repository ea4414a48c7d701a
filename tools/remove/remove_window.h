#pragma once

#include "common/core/failure.h"
#include "common/core/message_boxes.h"
#include "tools/ftp/batch_window.h"
#include "tools/ftp/ftp_client.h"

namespace zentrova::remove {

// frmDelete: the remover's window.
ftp::WindowLook windowLook();

// Shows an error report with the default pointer; the program then ends.
void showErrorReport(MessageBoxes& messages, const Failure& report);

// Shows the window, which runs the batch by itself; an error that stopped
// it is reported once the window has closed. Gives the exit code.
int runRemoveWindow(ftp::FtpClient& client, const QString& listPath, MessageBoxes& messages);

} // namespace zentrova::remove
