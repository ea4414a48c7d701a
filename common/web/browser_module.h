#pragma once

// The one entry point of the browser module, shared by the module and the
// program that loads it. Both sides are built together with the same Qt, so
// they may pass Qt values; they meet only through the one symbol below.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace zentrova::web::browser_module {

// The module's file name without the platform's prefix and suffix.
inline constexpr char baseName[] = "zentrova_webview";
inline constexpr char createSymbol[] = "zentrova_webview_create";
inline constexpr char downloadingProperty[] = "downloading";

enum class Event {
    PageOpened,      // detail: the address
    PageUnreachable, // detail: the address and the browser's reason
    Refused,         // detail: an address outside the vendor's site (told in the window)
    DownloadStarted, // detail: the address and the file it is saved to
    DownloadDone,    // detail: the saved file
    DownloadFailed,  // detail: the file and the reason
};

struct Options {
    QUrl address;             // the page the window opens
    QUrl site;                // only http/https pages under it are opened,
    QStringList allowedHosts; // and those of these hosts
    QString downloadFolder;   // where downloads are saved
    int stallSeconds = 60;    // a download that receives nothing this long has failed
    std::function<void(Event, const QString& detail)> told;
    // Starts a finished download at the user's click; false when it could not.
    std::function<bool(const QString& path)> openDownloaded;
};

// Makes the browser pane (its web view named "Web1") as a child of parent
// and starts loading options.address. While a download runs, the pane's
// property downloadingProperty is true.
using Create = QWidget* (*)(QWidget* parent, const Options& options);

} // namespace zentrova::web::browser_module
