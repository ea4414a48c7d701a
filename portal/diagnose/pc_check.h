#pragma once

#include "common/checks/check_run.h"
#include "common/core/deployment_config.h"

#include <QString>
#include <optional>
#include <vector>

class QTextStream;

namespace zentrova::platform {
class SettingsStore;
}

namespace zentrova::portal::diagnose {

// What the portal's check of this PC looks at.
struct Installation {
    QString configPath;
    std::optional<DeploymentConfig> config; // nothing when it could not be read
    QString configError;                    // why not
    QString programFolder;                  // the portal's own folder, its install folder
};

// Every check of this PC, in the order of the report: what a login needs
// first. The servers may take the login time limit and a few seconds,
// every other check a few seconds.
std::vector<checks::Check> portalChecks(const Installation& installation,
                                        platform::SettingsStore& store);

// Reads the deployment settings, runs the checks, writes the report to out
// and to the log, and gives the exit code (checks::ExitCode, 0 when a login
// can work).
int diagnose(const QString& configPath, const QString& programFolder,
             platform::SettingsStore& store, QTextStream& out);

} // namespace zentrova::portal::diagnose
