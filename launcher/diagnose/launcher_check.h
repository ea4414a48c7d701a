#pragma once

#include <QString>

class QTextStream;

namespace zentrova::platform {
class SettingsStore;
}

namespace zentrova::launcher::diagnose {

// The launcher's part of the check of this PC: its settings, its server,
// the installed portal and its version against the server's, the settings
// store, the vendor's site and the disk. Writes the report to out and to
// the log and gives the exit code (checks::ExitCode, 0 when the portal can
// be started).
int diagnose(const QString& configPath, const QString& programFolder,
             platform::SettingsStore& store, QTextStream& out);

} // namespace zentrova::launcher::diagnose
