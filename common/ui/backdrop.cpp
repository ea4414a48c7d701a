#include "common/ui/backdrop.h"

namespace zentrova::ui {

Backdrop::Backdrop(int widthPx, int heightPx)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setWindowTitle(QStringLiteral("Zentrova"));
    setFixedSize(widthPx, heightPx);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    move(0, 0);
}

} // namespace zentrova::ui
