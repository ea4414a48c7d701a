#pragma once

#include "common/checks/check_run.h"
#include "common/db/connection.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace zentrova {
class DeploymentConfig;
}

namespace zentrova::platform {
class SettingsStore;
}

namespace zentrova::checks {

// The exit codes of --diagnose: each names the first check that failed.
enum ExitCode : int {
    SettingsInvalid = 2,       // the deployment settings cannot be read or used
    DriverMissing = 3,         // an ODBC driver a server connection needs is not registered
    ServerNotReached = 4,      // a server could not be reached (closed port, silent, no such file)
    ServerNoAnswer = 5,        // a server stopped answering a statement in time
    LoginRefused = 6,          // a server refused the login (a wrong password)
    ServerError = 7,           // a server answered a statement with an error (a missing table)
    AcademyTablesMissing = 8,  // the tables of this PC's academy are not on its server
    VersionFileUnreadable = 9, // a version file is there but cannot be read
    SettingsStoreFailed = 10,  // the settings store cannot be read or written
    PortalMissing = 11,        // the launcher finds no portal to start
};

// A check that cannot go on: the outcome it ends with.
struct Stop {
    Outcome outcome;
};

// The exit code a failed server operation stands for; a server that answers
// a login with an error refused it.
int exitCodeFor(const db::DbError& error, bool atLogin);

// One server connection: the login, the server's version and one round trip.
class ServerProbe {
public:
    explicit ServerProbe(db::DriverSettings driver) : driver_(std::move(driver)) {}
    // The report's line; throws Stop when the server cannot be used.
    QString probe(const QString& role, const QString& connectionString) const;
    const db::DriverSettings& driver() const { return driver_; }

private:
    db::DriverSettings driver_;
};

// The program's name, version, folder and settings file.
Outcome programCheck(const QString& programFolder, const QString& configPath);
// Every deployment setting (passwords masked); fails when one of the named
// connection settings cannot be used.
Outcome settingsCheck(const DeploymentConfig& config, const QStringList& connectionSettings);
// The ODBC drivers the settings name or the driver rule chooses, registered
// or not; fails when the driver of the named connection setting is missing.
Outcome driversCheck(const DeploymentConfig& config, const db::DriverSettings& driver,
                     const QString& connectionSetting);
// A test key written, read and removed.
Outcome settingsStoreCheck(platform::SettingsStore& store);
// The vendor's web site answering; only noted when it does not.
Outcome vendorSiteCheck(const DeploymentConfig& config);
Outcome freeSpaceCheck(const QString& folder);
Outcome soundCheck();

// Fills a check's time limit in with a default for checks that wait on
// nothing but this PC.
inline constexpr std::chrono::milliseconds kLocalLimit{5000};
// The limit of a check that logs in to a server: the login time limit and
// a few seconds.
std::chrono::milliseconds serverLimit(const db::DriverSettings& driver);

// Runs the checks and gives the report, which also goes to the log, and the
// exit code.
struct CheckReport {
    QString text;
    int exitCode = 0;
};
CheckReport runAndLog(std::vector<Check> checks);
// The same, with the report written to out.
int runAndReport(std::vector<Check> checks, QTextStream& out);

} // namespace zentrova::checks
