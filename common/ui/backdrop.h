#pragma once

#include <QWidget>

namespace zentrova::ui {

// The black window laid over the whole screen behind the portal's screens
// (caption "Zentrova", no control box, no minimise or maximise button).
class Backdrop : public QWidget {
public:
    Backdrop(int widthPx, int heightPx);
};

} // namespace zentrova::ui
