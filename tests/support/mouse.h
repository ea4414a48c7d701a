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

// A left click on a widget that waits in the event queue, as a click made
// while long work keeps the window thread busy.
inline void clickQueued(QWidget* widget) {
    const QPointF at(3, 3);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
}

} // namespace zentrova::test
