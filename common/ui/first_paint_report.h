#pragma once

#include <QString>

class QWidget;

namespace zentrova::ui {

// For the start-up benchmarks: when the environment names a file in
// ZENTROVA_FIRST_PAINT_FILE, the end of the window's first paint is
// appended to it as "<what> <microseconds since the epoch> <process id>".
// Without the variable nothing is watched. Call it after the window is
// shown and before the event loop runs.
void reportFirstPaint(QWidget& window, const QString& what);

} // namespace zentrova::ui
