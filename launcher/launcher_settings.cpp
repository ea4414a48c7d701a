#include "launcher/launcher_settings.h"

#include "common/core/activity_log.h"
#include "common/core/deployment_config.h"

#include <stdexcept>

namespace zentrova::launcher {
namespace {

db::DriverSettings driverSettings(const DeploymentConfig& config) {
    db::DriverSettings driver;
    driver.sqlServerDriver =
        config.text(QStringLiteral("Server/SqlServerDriver"), driver.sqlServerDriver);
    driver.sqliteDriver = config.text(QStringLiteral("Server/SqliteDriver"), driver.sqliteDriver);
    driver.tdsVersion = config.text(QStringLiteral("Server/TdsVersion"), driver.tdsVersion);
    driver.encrypt = config.text(QStringLiteral("Server/Encrypt"));
    driver.trustServerCertificate = config.text(QStringLiteral("Server/TrustServerCertificate"));
    driver.loginTimeoutSeconds =
        config.number(QStringLiteral("Server/LoginTimeoutSeconds"), driver.loginTimeoutSeconds);
    return driver;
}

} // namespace

LauncherSettings LauncherSettings::from(const DeploymentConfig& config) {
    LauncherSettings settings;
    settings.connectionString = config.text(QStringLiteral("Server/LauncherConnection"));
    settings.vendorWebSite = config.text(QStringLiteral("Web/VendorSite"));
    if (!settings.vendorWebSite.isEmpty() && !settings.vendorWebSite.endsWith(QLatin1Char('/')))
        settings.vendorWebSite += QLatin1Char('/');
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
