#include "common/core/vendor_pages.h"

#include "common/core/deployment_config.h"

#include <QStandardPaths>
#include <QUrl>

namespace zentrova::vendor_pages {
namespace {

QString downloadPage(const QString& pageKey, const char* suffix) {
    return QStringLiteral("download/C_") + pageKey + QLatin1String(suffix);
}

} // namespace

QString downloadFolder(const DeploymentConfig& config) {
    const QString configured = config.path(QStringLiteral("Web/DownloadFolder"));
    return configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                : configured;
}

QStringList allowedHosts(const DeploymentConfig& config) {
    // Separated by commas and blanks.
    return config.text(QStringLiteral("Web/AllowedHosts"))
        .replace(QLatin1Char(','), QLatin1Char(' '))
        .simplified()
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString site(const DeploymentConfig& config) {
    return config.text(QStringLiteral("Web/VendorWebSite"));
}

QString address(const QString& site, const QString& page) {
    if (site.isEmpty() || site.endsWith(QLatin1Char('/')))
        return site + page;
    return site + QLatin1Char('/') + page;
}

bool isWebSite(const QString& site) {
    const QUrl url(site, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"http" || url.scheme() == u"https");
}

QString notAWebSiteText() {
    return QStringLiteral("The vendor web site setting ([Web] VendorWebSite) is missing or is not "
                          "a web address, so the download page cannot be opened.");
}

QString cannotShowText(const QString& address) {
    return QStringLiteral("The download page cannot be shown here.\r\n"
                          "Please open this address in your web browser:\r\n") +
           address;
}

QString fullInstallPage(const QString& pageKey) {
    return downloadPage(pageKey, ".html");
}

QString patchPage(const QString& pageKey) {
    return downloadPage(pageKey, "_Patch.html");
}

QString secondPatchPage(const QString& pageKey) {
    return downloadPage(pageKey, "_Patch2.html");
}

} // namespace zentrova::vendor_pages
