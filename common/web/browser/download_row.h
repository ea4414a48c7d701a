#pragma once

#include "common/web/browser_module.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

namespace zentrova::web {

// One download in the window: its file, its progress with a cancel button,
// then how it ended and, once complete, a button that starts it. A download
// that does not complete (also one that stalls, or an empty file) leaves
// nothing behind, also when the window closes while it runs. A download
// folder that cannot be written is said so before anything is received.
class DownloadRow final : public QWidget {
    Q_OBJECT
public:
    // Accepts request, saving it to path (claimed for it beforehand).
    DownloadRow(QWebEngineDownloadRequest* request, QString path,
                const browser_module::Options& options, QWidget* parent);
    ~DownloadRow() override;

    // The engine asks again for a download it resumes after a broken
    // transfer; it goes on into the same file.
    void follow(QWebEngineDownloadRequest* request);

    bool running() const { return !over_; }

Q_SIGNALS:
    void over();

private:
    void showProgress();
    void stalled();
    void fail(const QString& shownReason, const QString& loggedReason);
    void ended();
    void discardPartialFile();
    void openDownloaded();

    QPointer<QWebEngineDownloadRequest> request_;
    QString path_;
    browser_module::Options options_;
    bool over_ = false;
    bool stalled_ = false;
    QTimer stall_;
    QLabel* name_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* cancel_;
    QPushButton* open_;
};

} // namespace zentrova::web
