#pragma once

#include "common/core/check_run.h"
#include "common/core/deployment_config.h"

#include <QString>
#include <optional>
#include <vector>

class QTextStream;

namespace zentrova::platform {
class SettingsStore;
}

namespace zentrova::portal::diagnose {

// The exit codes of --diagnose: each names the first check that failed.
enum ExitCode : int {
    SettingsInvalid = 2,       // the deployment settings cannot be read or used
    DriverMissing = 3,         // an ODBC driver a server connection needs is not registered
    ServerNotReached = 4,      // a server could not be reached (closed port, no such file)
    ServerNoAnswer = 5,        // a server did not answer in time (a silent server)
    LoginRefused = 6,          // a server refused the login (a wrong password)
    ServerError = 7,           // a server answered a statement with an error (a missing table)
    AcademyTablesMissing = 8,  // the tables of this PC's academy are not on its server
    VersionFileUnreadable = 9, // a version file is there but cannot be read
    SettingsStoreFailed = 10,  // the settings store cannot be read or written
};

// What the portal's check of this PC looks at.
struct Installation {
    QString configPath;
    std::optional<DeploymentConfig> config; // nothing when it could not be read
    QString configError;                    // why not
    QString programFolder;                  // the portal's own folder, its install folder
};

// Every check of this PC, each with its own time limit; the servers may take
// the login time limit and a few seconds, every other check a few seconds.
std::vector<checks::Check> portalChecks(const Installation& installation,
                                        platform::SettingsStore& store);

// Reads the deployment settings, runs the checks, writes the report to out
// and to the log, and gives the exit code.
int diagnose(const QString& configPath, const QString& programFolder,
             platform::SettingsStore& store, QTextStream& out);

} // namespace zentrova::portal::diagnose
