#include "common/ui/backdrop.h"

#include "common/platform/black_window.h"

#include <QEvent>
#include <QGuiApplication>

namespace zentrova::ui {

namespace {
Backdrop* currentBackdrop = nullptr;
} // namespace

Backdrop* Backdrop::current() {
    return currentBackdrop;
}

Backdrop::~Backdrop() {
    if (currentBackdrop == this)
        currentBackdrop = nullptr;
}

Backdrop::Backdrop(int widthPx, int heightPx) : outerSize_(widthPx, heightPx) {
    currentBackdrop = this;
    // A title bar without buttons: Windows gets a caption without a system
    // menu and a frame that cannot be sized; X window managers are told the
    // window may be moved but not closed, minimised or maximised.
    setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
             Qt::MSWindowsFixedSizeDialogHint);
    setTitle(QStringLiteral("Zentrova"));
    fitFrameToOuterSize();
}

void Backdrop::fitFrameToOuterSize() {
    const QMargins frame = frameMargins();
    if (frame == fittedFrame_)
        return; // a move by the user is left alone
    fittedFrame_ = frame;
    const QSize inside = outerSize_.shrunkBy(frame);
    setMinimumSize(inside);
    setMaximumSize(inside);
    resize(inside);
    setFramePosition(QPoint(0, 0));
}

bool Backdrop::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        event->ignore();
        return true;
    // Where a window manager frames the window, its frame is known once
    // the window has been framed, which moves or exposes it.
    case QEvent::Move:
    case QEvent::Expose:
        fitFrameToOuterSize();
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

void Backdrop::prepare() {
    if (prepared_)
        return;
    prepared_ = true;
    create();
    fitFrameToOuterSize(); // Windows knows the frame from the window's style
    platform::letWindowSystemFillBlack(winId(), QGuiApplication::platformName().toStdString());
}

// Before the window is mapped, so that its first appearance is black.
void Backdrop::showEvent(QShowEvent* event) {
    prepare();
    QWindow::showEvent(event);
}

} // namespace zentrova::ui
