#include "common/platform/sound_settings.h"

#include <QDir>
#include <QProcess>

namespace zentrova::platform {

QStringList soundSettingsCommandLines(const QString& programFolder, const QString&) {
    return {windowsSoundSettingsCommandLine(QDir::toNativeSeparators(programFolder))};
}

bool openSoundSettings(const QString& programFolder, const QString& command) {
    // The command line names the program first; the rest is passed as written.
    const QString line = soundSettingsCommandLines(programFolder, command).constFirst();
    const qsizetype space = line.indexOf(QStringLiteral(".exe ")) + 4;
    QProcess process;
    process.setProgram(line.left(space));
    process.setNativeArguments(line.mid(space + 1));
    process.setWorkingDirectory(programFolder);
    return process.startDetached();
}

} // namespace zentrova::platform
