#include "common/core/program_starter.h"

#include "common/core/activity_log.h"
#include "common/platform/open_download.h"
#include "common/platform/process.h"

namespace zentrova {

bool ProcessStarter::start(const QString& hostPath) {
    const bool started = platform::startProgram(hostPath);
    activity_log::launch(hostPath, started);
    return started;
}

bool ProcessStarter::showInFolder(const QString& hostPath) {
    const bool shown = platform::showInFolder(hostPath);
    if (shown)
        activity_log::note(QStringLiteral("shown in its folder: ") + hostPath);
    else
        activity_log::failure(QStringLiteral("the folder of %1 could not be opened").arg(hostPath));
    return shown;
}

} // namespace zentrova
