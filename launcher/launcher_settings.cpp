#include "launcher/launcher_settings.h"

#include "common/core/activity_log.h"
#include "common/core/deployment_config.h"

#include <stdexcept>

namespace zentrova::launcher {
namespace {

db::DriverSettings driverSettings(const DeploymentConfig& config) {
    db::DriverSettings driver;
    driver.sqlServerDriver =
        config.text(QStringLiteral("Odbc/SqlServerDriver"), driver.sqlServerDriver);
    driver.sqliteDriver = config.text(QStringLiteral("Odbc/SqliteDriver"), driver.sqliteDriver);
    driver.tdsVersion = config.text(QStringLiteral("Odbc/TdsVersion"), driver.tdsVersion);
    driver.encrypt = config.text(QStringLiteral("Odbc/Encrypt"));
    driver.trustServerCertificate = config.text(QStringLiteral("Odbc/TrustServerCertificate"));
    driver.loginTimeoutSeconds =
        config.number(QStringLiteral("Odbc/LoginTimeoutSeconds"), driver.loginTimeoutSeconds);
    return driver;
}

} // namespace

LauncherSettings LauncherSettings::from(const DeploymentConfig& config) {
    LauncherSettings settings;
    settings.connectionString = config.text(QStringLiteral("Server/LauncherConnection"));
    settings.vendorWebSite = config.text(QStringLiteral("Web/VendorWebSite"));
    settings.drives = config.drivePaths();
    settings.driver = driverSettings(config);
    return settings;
}

LauncherSettings LauncherSettings::load(const QString& iniPath) {
    try {
        return from(DeploymentConfig::load(iniPath));
    } catch (const std::runtime_error& e) {
        activity_log::failure(QString::fromStdString(e.what()));
        return from(DeploymentConfig());
    }
}

} // namespace zentrova::launcher
