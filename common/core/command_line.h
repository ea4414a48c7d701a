#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace zentrova {

struct ProgramOptions {
    QString configPath; // the deployment INI: --config FILE, else <program>.ini beside it
};

// The start every program shares: its name and version, the arguments
// (--help and --version print and end the program; --config FILE names the
// deployment settings) and its support log.
ProgramOptions beginProgram(const QCoreApplication& app, const QString& name,
                            const QString& description);

} // namespace zentrova
