#pragma once

#include <QString>
#include <QStringList>

namespace zentrova::platform {

// The command line that opens the sound settings on Windows: the control
// panel's sound page through rundll32, taken from the program's own folder.
QString windowsSoundSettingsCommandLine(const QString& programFolder);

// The command lines that may open the sound settings on this system, in the
// order they are tried: on Windows the one above, then the same from the
// system folder; elsewhere `command` (a
// program and its arguments, quoted as in a shell but started without one),
// then the desktop's own settings (pavucontrol, GNOME's sound page) for a
// system where the configured program is missing.
QStringList soundSettingsCommandLines(const QString& programFolder, const QString& command);

// Starts the first of those command lines that starts, without waiting for
// it. False when none could be started.
bool openSoundSettings(const QString& programFolder, const QString& command);

} // namespace zentrova::platform
