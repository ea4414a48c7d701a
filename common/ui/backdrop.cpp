#include "common/ui/backdrop.h"

#include "common/platform/black_window.h"

#include <QEvent>
#include <QGuiApplication>

namespace zentrova::ui {

Backdrop::Backdrop(int widthPx, int heightPx) {
    // A tool window stays out of the task bar on Windows and under Linux
    // window managers alike.
    setFlags(Qt::Tool | Qt::FramelessWindowHint);
    setTitle(QStringLiteral("Zentrova"));
    resize(widthPx, heightPx);
    setMinimumSize(size());
    setMaximumSize(size());
    setFramePosition(QPoint(0, 0));
}

bool Backdrop::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return QWindow::event(event);
}

void Backdrop::prepare() {
    if (prepared_)
        return;
    prepared_ = true;
    create();
    // Asked of the native window, which the window system then keeps.
    setWindowState(Qt::WindowFullScreen);
    platform::letWindowSystemFillBlack(winId(), QGuiApplication::platformName().toStdString());
}

// Before the window is mapped, so that its first appearance is black.
void Backdrop::showEvent(QShowEvent* event) {
    prepare();
    QWindow::showEvent(event);
}

} // namespace zentrova::ui
