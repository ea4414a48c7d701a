#pragma once

#include "tools/ftp/batch_window.h"
#include "tools/ftp/ftp_client.h"

#include <QString>

namespace zentrova::download {

inline constexpr char kListFile[] = "DownFile2.mdb";

// frmDown_Picture: the download tool's window.
ftp::WindowLook windowLook();

// "Get Fennimo_2013/<name>  C:\Kestrasoft\Fennimo_2016\<name>".
QString pictureOperation(const QString& fileName);

// Fetches every picture of the list in stored order, then cancels the
// client once. Any error ends the batch silently (it is logged), with the
// default pointer. Gives the exit code: 0 when the list is empty at the end.
int runDownloadBatch(ftp::FtpClient& client, const QString& listPath);

} // namespace zentrova::download
