#pragma once

#include "tools/ftp/ftp_client.h"
#include "tools/ftp/list_batch.h"

#include <QString>

namespace zentrova::download {

inline constexpr char kListFile[] = "DownFile2.mdb";
// Where the pictures go; a Get may make missing subfolders below it.
inline constexpr char kLocalFolder[] = "C:\\Kestrasoft\\Fennimo_2016\\";

// "Get Fennimo_2013/<name>  C:\Kestrasoft\Fennimo_2016\<name>".
QString pictureOperation(const QString& fileName);

// Fetches every picture of the list in stored order, then cancels the
// client once. Any error ends the batch (it is logged). A missing list is
// the tool's quiet "nothing to do"; a list that is there but cannot be read
// comes back to be shown, so the user learns why nothing was fetched.
ftp::BatchEnd runDownloadBatch(ftp::FtpClient& client, const QString& listPath);

} // namespace zentrova::download
