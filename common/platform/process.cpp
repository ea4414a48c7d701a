#include "common/platform/process.h"

#include <QFileInfo>
#include <QProcess>

namespace zentrova::platform {

bool startProgram(const QString& hostPath) {
    QProcess process;
    process.setProgram(hostPath);
    process.setWorkingDirectory(QFileInfo(hostPath).absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace zentrova::platform
