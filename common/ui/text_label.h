#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace zentrova::ui {

// A label placed on a picture screen. Its text is always plain text: names,
// memos and versions come from the server or from files.
QLabel* makeTextLabel(QWidget* parent, const QRect& place, int pixelSize, bool bold,
                      const QColor& colour, const QString& text = QString());

// A tooltip that shows text as it stands: Qt reads a tip that looks like
// markup as markup, images included.
QString plainToolTip(const QString& text);

} // namespace zentrova::ui
