#pragma once

#include "common/db/connection_string.h"
#include "common/localdb/access_reading.h"
#include "common/platform/drive_paths.h"

#include <QString>

namespace zentrova {
class DeploymentConfig;
}

namespace zentrova::launcher::gate {

// The setting that names the database holding the portal's versions.
inline const QString kLauncherConnectionSetting = QStringLiteral("Server/LauncherConnection");

// The launcher's deployment settings (see Zentrova_2022.example.ini).
struct LauncherSettings {
    QString connectionString; // the database holding the portal's versions
    QString vendorWebSite;    // base address of the download pages, ending in "/"
    QString downloadFolder;   // where the download window saves installers
    QStringList allowedHosts; // other hosts the download window opens
    platform::DrivePaths drives;
    db::DriverSettings driver;
    localdb::AccessReader accessReader;

    static LauncherSettings from(const DeploymentConfig& config);
    // A file that cannot be read is logged and leaves every setting empty:
    // the gate then skips what it cannot do, as with any other failure.
    static LauncherSettings load(const QString& iniPath);
};

} // namespace zentrova::launcher::gate
