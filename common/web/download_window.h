#pragma once

#include "common/core/page_window.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zentrova {
class MessageBoxes;
}

namespace zentrova::web {

// What differs between the programs' download windows.
struct DownloadWindowLook {
    QSize size;
    QString caption;
};

// Where the window may go and where its downloads land.
struct BrowserPlaces {
    QString vendorSite;         // only http/https pages under it are opened,
    QString downloadFolder;     // downloads are saved here
    QStringList allowedHosts{}; // and the pages of these hosts
    int stallSeconds = 60;      // a download that receives nothing this long has failed
};

// What the window asks of the desktop; tests pass a recording one.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openInBrowser(const QUrl& address) = 0;
    virtual bool openDownloaded(const QString& path) = 0;
};

class SystemDesktop final : public Desktop {
public:
    bool openInBrowser(const QUrl& address) override;
    bool openDownloaded(const QString& path) override;
};

// The download window with the real browser. The browser is a module of its
// own that is loaded the first time a window opens, so a program that never
// shows a page never pays for the web engine. Where there is no browser
// module (a build without it, or a module that does not load), the page
// opens in the system's web browser and the user is told so.
class DownloadWindow final : public PageWindow {
public:
    DownloadWindow(DownloadWindowLook look, BrowserPlaces places, MessageBoxes& messages);
    // The folders searched for the browser module, in order.
    DownloadWindow(DownloadWindowLook look, BrowserPlaces places, MessageBoxes& messages,
                   Desktop& desktop, QStringList moduleFolders);

    void showModal(const QString& address) override;

    // Beside the program, then the build's own output folder.
    static QStringList defaultModuleFolders();

private:
    void openElsewhere(const QUrl& address);

    DownloadWindowLook look_;
    BrowserPlaces places_;
    MessageBoxes& messages_;
    Desktop& desktop_;
    QStringList moduleFolders_;
};

} // namespace zentrova::web
