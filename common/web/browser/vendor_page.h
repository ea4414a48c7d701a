#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace zentrova::web {

// A page of the vendor's site: it opens only http/https addresses under the
// site or on the hosts allowed besides, never runs a javascript: link, and a link or script that
// asks for a new window gets its page here, since the download window is the only window there is.
class VendorPage final : public QWebEnginePage {
    Q_OBJECT
public:
    VendorPage(QUrl site, QStringList allowedHosts, QWebEngineProfile* profile, QObject* parent);

Q_SIGNALS:
    void refused(const QUrl& address);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    QUrl site_;
    QStringList allowedHosts_;
};

} // namespace zentrova::web
