#include "common/ui/first_paint_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace zentrova::ui {
namespace {

// A window paints when the window system first exposes it; the paint and
// the flush to the screen run inside that event, so the moment after it is
// the moment the user sees the window.
class FirstExpose final : public QObject {
public:
    FirstExpose(QString file, QString what, QObject* parent)
        : QObject(parent), file_(std::move(file)), what_(std::move(what)) {}

    bool eventFilter(QObject* window, QEvent* event) override {
        if (event->type() != QEvent::Expose || !static_cast<QWindow*>(window)->isExposed())
            return false;
        window->removeEventFilter(this);
        QCoreApplication::sendEvent(window, event);
        note();
        deleteLater();
        return true;
    }

private:
    void note() const {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        QFile out(file_);
        if (out.open(QIODevice::Append))
            out.write(QStringLiteral("%1 %2 %3\n")
                          .arg(what_)
                          .arg(micros)
                          .arg(QCoreApplication::applicationPid())
                          .toUtf8());
    }

    QString file_;
    QString what_;
};

} // namespace

void reportFirstPaint(QWidget& window, const QString& what) {
    static const QString file = qEnvironmentVariable("ZENTROVA_FIRST_PAINT_FILE");
    if (file.isEmpty() || !window.windowHandle())
        return;
    window.windowHandle()->installEventFilter(new FirstExpose(file, what, &window));
}

} // namespace zentrova::ui
