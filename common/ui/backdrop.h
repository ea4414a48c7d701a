#pragma once

#include <QWindow>

namespace zentrova::ui {

// The black window laid over the whole screen behind the portal's screens:
// full screen, without a frame, a control box or a task bar entry (its title
// "Zentrova" names it to the window system). It is a bare native window that
// the window system fills with black: the program never paints it and keeps
// no picture of it. A request to close it does nothing: the screens above it
// own every exit.
class Backdrop : public QWindow {
public:
    Backdrop(int widthPx, int heightPx);

    // Makes the native window, so that this can happen while other
    // start-up work waits; showing it does so otherwise.
    void prepare();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool prepared_ = false;
};

} // namespace zentrova::ui
