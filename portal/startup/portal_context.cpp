#include "portal/startup/portal_context.h"

namespace zentrova::portal {

PortalContext::PortalContext(platform::SettingsStore& store, DeploymentConfig deployment,
                             PortalServices portalServices)
    : settings(store), config(std::move(deployment)), drives(config.drivePaths()),
      driver(driverSettings(config)), services(portalServices) {}

QString PortalContext::installPath(const QString& windowsRelative) const {
    return platform::DrivePaths::under(InstallFolder, windowsRelative);
}

QString PortalContext::vendorSite() const {
    QString site = config.text(QStringLiteral("Web/VendorSite"));
    if (!site.isEmpty() && !site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return site;
}

db::DriverSettings driverSettings(const DeploymentConfig& config) {
    db::DriverSettings driver;
    driver.sqlServerDriver = config.text(QStringLiteral("Server/SqlServerDriver"), driver.sqlServerDriver);
    driver.sqliteDriver = config.text(QStringLiteral("Server/SqliteDriver"), driver.sqliteDriver);
    driver.tdsVersion = config.text(QStringLiteral("Server/TdsVersion"), driver.tdsVersion);
    driver.encrypt = config.text(QStringLiteral("Server/Encrypt"));
    driver.trustServerCertificate = config.text(QStringLiteral("Server/TrustServerCertificate"));
    driver.loginTimeoutSeconds =
        config.number(QStringLiteral("Server/LoginTimeoutSeconds"), driver.loginTimeoutSeconds);
    return driver;
}

} // namespace zentrova::portal
