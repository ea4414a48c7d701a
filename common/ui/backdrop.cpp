#include "common/ui/backdrop.h"

#include "common/platform/black_window.h"

#include <QGuiApplication>

namespace zentrova::ui {

Backdrop::Backdrop(int widthPx, int heightPx) {
    setFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setTitle(QStringLiteral("Zentrova"));
    resize(widthPx, heightPx);
    setMinimumSize(size());
    setMaximumSize(size());
    setFramePosition(QPoint(0, 0));
}

void Backdrop::prepare() {
    if (prepared_)
        return;
    prepared_ = true;
    create();
    platform::letWindowSystemFillBlack(winId(), QGuiApplication::platformName().toStdString());
}

// Before the window is mapped, so that its first appearance is black.
void Backdrop::showEvent(QShowEvent* event) {
    prepare();
    QWindow::showEvent(event);
}

} // namespace zentrova::ui
