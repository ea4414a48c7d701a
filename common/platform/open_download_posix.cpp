#include "common/platform/open_download.h"

#include <QFileInfo>
#include <QProcess>

namespace zentrova::platform {

bool openDownloadedFile(const QString& hostPath) {
    // A downloaded file is not executable here; the user starts it from the
    // folder, as the desktop's file manager allows.
    return showInFolder(hostPath);
}

bool showInFolder(const QString& hostPath) {
    const QFileInfo file(hostPath);
    if (!file.exists())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {file.absolutePath()});
}

} // namespace zentrova::platform
