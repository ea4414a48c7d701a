#include "common/web/browser/vendor_page.h"

#include "common/web/site_address.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace zentrova::web {

// A javascript: link runs inside the page without asking for a navigation,
// so its click is stopped before the browser acts on it. The script runs in
// a world of its own, out of the page's reach.
const char kNoScriptLinks[] = R"(
document.addEventListener('click', function (event) {
    var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;
    if (link && /^\s*javascript:/i.test(link.getAttribute('href')))
        event.preventDefault();
}, true);
)";

VendorPage::VendorPage(QUrl site, QStringList allowedHosts, QWebEngineProfile* profile,
                       QObject* parent)
    : QWebEnginePage(profile, parent), site_(std::move(site)),
      allowedHosts_(std::move(allowedHosts)) {
    QWebEngineScript noScriptLinks;
    noScriptLinks.setName(QStringLiteral("noScriptLinks"));
    noScriptLinks.setSourceCode(QString::fromLatin1(kNoScriptLinks));
    noScriptLinks.setInjectionPoint(QWebEngineScript::DocumentCreation);
    noScriptLinks.setWorldId(QWebEngineScript::ApplicationWorld);
    noScriptLinks.setRunsOnSubFrames(true);
    scripts().insert(noScriptLinks);
    // Addresses of other programs (mail, settings, custom protocols) are
    // never handed to the desktop from here.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { load(request.requestedUrl()); });
}

bool VendorPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    if (isAllowed(url, site_, allowedHosts_))
        return true;
    Q_EMIT refused(url);
    return false;
}

QWebEnginePage* VendorPage::createWindow(WebWindowType) {
    return nullptr; // the request was loaded here already
}

} // namespace zentrova::web
