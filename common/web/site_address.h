#pragma once

#include <QStringList>
#include <QUrl>

// Header only: the browser module checks addresses with it too, and the
// module links nothing of the programs' libraries.

namespace zentrova::web {

namespace site_address {

inline bool isWeb(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

inline int effectivePort(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace site_address

// True for an http or https address on the vendor's host whose path lies
// under the site's once its "." and ".." steps are taken, as a browser takes
// them. A site reached on its default port may switch between http and
// https, as sites do when they redirect to a secure address.
inline bool isUnderSite(const QUrl& given, const QUrl& site) {
    const QUrl address = given.adjusted(QUrl::NormalizePathSegments);
    using site_address::effectivePort;
    using site_address::isWeb;
    if (!isWeb(address) || !isWeb(site) || address.host().isEmpty() ||
        address.host().compare(site.host(), Qt::CaseInsensitive) != 0)
        return false;
    const bool bothDefault = address.port() == -1 && site.port() == -1;
    if (!bothDefault && effectivePort(address) != effectivePort(site))
        return false;
    QString sitePath = site.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    if (!sitePath.endsWith(QLatin1Char('/')))
        sitePath += QLatin1Char('/');
    QString path = address.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    return path.startsWith(sitePath) || path + QLatin1Char('/') == sitePath;
}

// True for an address the download window may open: one under the site, or
// an http or https address on one of the hosts the settings allow besides.
inline bool isAllowed(const QUrl& address, const QUrl& site, const QStringList& allowedHosts) {
    if (isUnderSite(address, site))
        return true;
    return site_address::isWeb(address) && !address.host().isEmpty() &&
           allowedHosts.contains(address.host(), Qt::CaseInsensitive);
}

} // namespace zentrova::web
