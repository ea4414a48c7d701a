#pragma once

#include <QMargins>
#include <QWindow>

namespace zentrova::ui {

// The black window behind the portal's screens: a normal, fixed-size window
// with its own task bar entry (the way back to the portal while a course
// program runs), a title bar showing "Zentrova" and no system menu, close,
// minimise or maximise button. Its frame lies at the screen's top-left
// corner and, frame included, it is as large as the screen. It is a bare
// native window that the window system fills with black: the program never
// paints it and keeps no picture of it. A request to close it does nothing:
// the screens above it own every exit.
class Backdrop : public QWindow {
public:
    Backdrop(int widthPx, int heightPx);
    ~Backdrop() override;

    // The program's backdrop while there is one. It owns every screen shown
    // without a parent: a screen stays above it, and its task bar entry
    // brings back the screen that is open.
    static Backdrop* current();

    // Makes the native window, so that this can happen while other
    // start-up work waits; showing it does so otherwise.
    void prepare();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Sizes the inside so that the window with its frame is outerSize_,
    // once for each frame the window system gives it.
    void fitFrameToOuterSize();

    QSize outerSize_;
    QMargins fittedFrame_{-1, -1, -1, -1}; // none fitted yet
    bool prepared_ = false;
};

} // namespace zentrova::ui
