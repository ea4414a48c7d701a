#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zentrova::test {

// The mouse moving over a widget, as the hover swap of the screens sees it.
inline void moveMouseOver(QWidget* widget) {
    const QPointF at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace zentrova::test
