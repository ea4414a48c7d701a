#pragma once

#include <QWindow>

namespace zentrova::ui {

// The black window laid over the whole screen behind the portal's screens
// (caption "Zentrova", no control box, no minimise or maximise button). It
// is a bare native window that the window system fills with black: the
// program never paints it and keeps no picture of it.
class Backdrop : public QWindow {
public:
    Backdrop(int widthPx, int heightPx);

    // Makes the native window, so that this can happen while other
    // start-up work waits; showing it does so otherwise.
    void prepare();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool prepared_ = false;
};

} // namespace zentrova::ui
