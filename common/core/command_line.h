#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace zentrova {

struct ProgramOptions {
    QString configPath; // the deployment INI: --config FILE, else <program>.ini beside it
};

// Reads the arguments every program shares: --help and --version print and
// end the program; --config FILE names the deployment settings.
ProgramOptions parseCommandLine(const QCoreApplication& app, const QString& description);

} // namespace zentrova
