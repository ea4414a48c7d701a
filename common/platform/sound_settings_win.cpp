#include "common/platform/sound_settings.h"

#include <windows.h>

#include <QDir>
#include <QProcess>

namespace zentrova::platform {

namespace {

QString systemFolder() {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? QString::fromWCharArray(path, int(length)) : QString();
}

} // namespace

// The program's own folder first; an installation holds no rundll32.exe of
// its own, so then the one Windows keeps in its system folder.
QStringList soundSettingsCommandLines(const QString& programFolder, const QString&) {
    QStringList lines{windowsSoundSettingsCommandLine(QDir::toNativeSeparators(programFolder))};
    const QString system = systemFolder();
    if (!system.isEmpty())
        lines << windowsSoundSettingsCommandLine(system);
    return lines;
}

bool openSoundSettings(const QString& programFolder, const QString& command) {
    for (const QString& line : soundSettingsCommandLines(programFolder, command)) {
        // The command line names the program first; the rest is passed as written.
        const qsizetype space = line.indexOf(QStringLiteral(".exe ")) + 4;
        QProcess process;
        process.setProgram(line.left(space));
        process.setNativeArguments(line.mid(space + 1));
        process.setWorkingDirectory(programFolder);
        if (process.startDetached())
            return true;
    }
    return false;
}

} // namespace zentrova::platform
