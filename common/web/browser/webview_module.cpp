#include "common/web/browser_module.h"

#include <QUrl>
#include <QWebEngineView>

namespace bm = zentrova::web::browser_module;

// Checked at compile time against the type the loader casts to.
extern "C" Q_DECL_EXPORT QWidget* zentrova_webview_create(QWidget* parent, const QUrl& address,
                                                          bm::PageOpened pageOpened);

QWidget* zentrova_webview_create(QWidget* parent, const QUrl& address, bm::PageOpened pageOpened) {
    auto* view = new QWebEngineView(parent);
    view->setObjectName(QStringLiteral("Web1"));
    if (pageOpened)
        QObject::connect(view, &QWebEngineView::urlChanged, view,
                         [pageOpened](const QUrl& url) { pageOpened(url); });
    view->load(address);
    return view;
}

static_assert(std::is_same_v<decltype(&zentrova_webview_create), bm::Create>);
