#pragma once

#include <QString>

namespace zentrova::web {

// The file a download is saved to: the server's name made safe
// (safeFileName), in folder; when that name is taken on disk or by another
// download still running, " (2)", " (3)", ... before the extension, as
// browsers do, so that no file is ever overwritten. The name stays taken
// until released.
QString claimDownloadPath(const QString& folder, const QString& serverName);
void releaseDownloadPath(const QString& path);

} // namespace zentrova::web
