#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace zentrova {

struct ProgramOptions {
    QString configPath;    // the deployment INI: --config FILE, else <program>.ini beside it
    bool diagnose = false; // --diagnose: check this PC, print the report and end
};

// Whether the command line asks only for what needs no windows (the check
// of this PC, --help, --version), before the application object is made:
// a PC without a display answers them too.
bool needsNoWindow(int argc, char** argv);

// The start every program shares: its name and version, the arguments
// (--help and --version print and end the program; --config FILE names the
// deployment settings) and its support log.
// A program that offers the check of this PC takes --diagnose too.
ProgramOptions beginProgram(const QCoreApplication& app, const QString& name,
                            const QString& description, bool offersDiagnosis = false);

} // namespace zentrova
