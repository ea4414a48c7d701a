#include "common/web/download_window.h"

#include "common/core/activity_log.h"
#include "common/core/vendor_pages.h"
#include "common/platform/module_library.h"
#include "common/platform/open_download.h"
#include "common/ui/qt_message_boxes.h"
#include "common/ui/screen.h"
#include "common/web/site_address.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QVBoxLayout>

#if ZENTROVA_WITH_WEBENGINE
#include "common/web/browser_module.h"

#include <QOpenGLContext>

// Qt's process-wide graphics context for sharing between windows; exported
// by Qt GUI for the web engine and Qt Quick, declared in no public header.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
#endif

namespace zentrova::web {
namespace {

#if ZENTROVA_WITH_WEBENGINE
// The web engine draws through a graphics context shared between windows and
// crashes without one. Qt makes it at application start only when asked
// before the application exists, which costs every start-up a graphics
// context (a tenth of a second and more with software rendering). Made here,
// just before the engine loads, the cost falls on the first download window.
void shareGraphicsContext() {
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create(); // without a graphics driver the engine draws in software
    qt_gl_set_global_share_context(context);
}

struct BrowserModule {
    browser_module::Create create = nullptr;
    QString problem; // why no module could be used
};

BrowserModule loadBrowserModule(const QStringList& folders) {
    const platform::ModuleSymbols module = platform::loadModule(
        folders, QLatin1String(browser_module::baseName), {browser_module::createSymbol});
    if (module.symbols.empty())
        return {nullptr, module.problem};
    return {reinterpret_cast<browser_module::Create>(module.symbols[0]), QString()};
}

// Each thing the browser reports becomes one line of the support log.
void logBrowserEvent(browser_module::Event event, const QString& detail) {
    using browser_module::Event;
    switch (event) {
    case Event::PageOpened:
        activity_log::page(detail);
        return;
    case Event::PageUnreachable:
        activity_log::failure(QStringLiteral("page unreachable ") + detail);
        return;
    case Event::Refused:
        activity_log::note(QStringLiteral("refused address ") + detail);
        return;
    case Event::DownloadStarted:
        activity_log::note(QStringLiteral("download ") + detail);
        return;
    case Event::DownloadDone:
        activity_log::note(QStringLiteral("downloaded ") + detail);
        return;
    case Event::DownloadFailed:
        activity_log::failure(QStringLiteral("download ") + detail);
        return;
    }
}

// The window around the browser: fixed single border, a close box and no
// minimise or maximise box, centred, the browser filling it. Closing it while
// a download runs cancels the download, so the user is asked first.
class DownloadFrame final : public QDialog {
public:
    DownloadFrame(const DownloadWindowLook& look, MessageBoxes& messages)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
          messages_(messages) {
        setWindowTitle(look.caption);
        setFixedSize(look.size);
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    void fill(QWidget* browser) {
        browser_ = browser;
        layout()->addWidget(browser);
    }

protected:
    void showEvent(QShowEvent* event) override {
        ui::centreOnScreen(this);
        QDialog::showEvent(event);
    }

    void done(int result) override {
        if (browser_ && browser_->property(browser_module::downloadingProperty).toBool() &&
            !messages_.askYesNo(QStringLiteral("다운로드가 진행 중입니다. 창을 닫으면 다운로드가 "
                                               "취소됩니다. 닫으시겠습니까?\r\n"
                                               "A download is in progress. Closing the window "
                                               "cancels it. Close anyway?"),
                                windowTitle(), Icon::Question))
            return;
        QDialog::done(result);
    }

private:
    MessageBoxes& messages_;
    QWidget* browser_ = nullptr;
};
#endif

QString openedElsewhereText(const QString& address) {
    return QStringLiteral("다운로드 페이지를 웹 브라우저에서 열었습니다.\r\n"
                          "The download page was opened in your web browser:\r\n") +
           address;
}

// The system desktop holds nothing, so every window shares one; a member
// would be named before the window it belongs to exists.
Desktop& systemDesktop() {
    static SystemDesktop desktop;
    return desktop;
}

} // namespace

bool SystemDesktop::openInBrowser(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}

bool SystemDesktop::openDownloaded(const QString& path) {
    return platform::openDownloadedFile(path);
}

DownloadWindow::DownloadWindow(DownloadWindowLook look, BrowserPlaces places,
                               MessageBoxes& messages)
    : DownloadWindow(std::move(look), std::move(places), messages, systemDesktop(),
                     defaultModuleFolders()) {}

DownloadWindow::DownloadWindow(DownloadWindowLook look, BrowserPlaces places,
                               MessageBoxes& messages, Desktop& desktop, QStringList moduleFolders)
    : look_(std::move(look)), places_(std::move(places)), messages_(messages), desktop_(desktop),
      moduleFolders_(std::move(moduleFolders)) {}

QStringList DownloadWindow::defaultModuleFolders() {
    return platform::moduleFolders();
}

void DownloadWindow::openElsewhere(const QUrl& address) {
    const QString shown = address.toString(QUrl::RemovePassword);
    if (isAllowed(address, QUrl(places_.vendorSite), places_.allowedHosts) &&
        desktop_.openInBrowser(address)) {
        activity_log::page(shown + QStringLiteral(" (system browser)"));
        messages_.show(openedElsewhereText(shown), QString(), Icon::Information);
        return;
    }
    activity_log::failure(QStringLiteral("system browser did not open ") + shown);
    messages_.show(vendor_pages::cannotShowText(shown), QString(), Icon::Error);
}

void DownloadWindow::showModal(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
#if ZENTROVA_WITH_WEBENGINE
    shareGraphicsContext();
    const BrowserModule module = loadBrowserModule(moduleFolders_);
    if (!module.create) {
        activity_log::failure(QStringLiteral("browser module: ") + module.problem);
        openElsewhere(url);
        return;
    }
    browser_module::Options options;
    options.address = url;
    options.site = QUrl(places_.vendorSite);
    options.allowedHosts = places_.allowedHosts;
    options.downloadFolder = places_.downloadFolder;
    options.stallSeconds = places_.stallSeconds;
    options.told = &logBrowserEvent;
    options.openDownloaded = [this](const QString& path) { return desktop_.openDownloaded(path); };
    // A new window each time, so each showing loads the address afresh.
    DownloadFrame frame(look_, messages_);
    frame.fill(module.create(&frame, options));
    frame.exec();
#else
    openElsewhere(url);
#endif
}

} // namespace zentrova::web
