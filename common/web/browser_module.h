#pragma once

// The one entry point of the browser module, shared by the module and the
// program that loads it. Keep it to plain function types: the two sides are
// built separately and meet only through this symbol.

class QString;
class QUrl;
class QWidget;

namespace zentrova::web::browser_module {

// The module's file name without the platform's prefix and suffix.
inline constexpr char baseName[] = "zentrova_webview";
inline constexpr char createSymbol[] = "zentrova_webview_create";

// Told of every page the browser opens, the first one included.
using PageOpened = void (*)(const QUrl& address);

// Makes the browser (object name "Web1") as a child of parent and starts
// loading address. A page that cannot be reached shows the browser's own
// error page.
using Create = QWidget* (*)(QWidget* parent, const QUrl& address, PageOpened pageOpened);

} // namespace zentrova::web::browser_module
