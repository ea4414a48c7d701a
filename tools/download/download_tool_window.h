#pragma once

#include "common/core/message_boxes.h"
#include "tools/ftp/batch_window.h"
#include "tools/ftp/ftp_client.h"

namespace zentrova::download {

// frmDown_Picture: the download tool's window.
ftp::WindowLook windowLook();

// Shows the window, which runs the batch by itself; what the user must be
// told is shown once the window has closed. Gives the exit code.
int runDownloadToolWindow(ftp::FtpClient& client, const QString& listPath, MessageBoxes& messages);

} // namespace zentrova::download
