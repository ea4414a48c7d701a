#pragma once

#include "common/platform/tool_window.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <optional>

namespace zentrova::launcher {

// The small borderless "Please Wait..." window the launcher shows while it
// checks the portal: the system's own window with the wait picture, centred
// and out of the task bar, so that the launcher loads nothing of Qt's
// windowing. Its timer counts two 10 ms ticks once the window is on screen;
// on the second the gate runs, with the window still up.
class WaitWindow final : public QObject {
    Q_OBJECT
public:
    WaitWindow();

    // Shows the window and returns on Timer1's second tick, leaving it shown.
    void showUntilGo();
    // Unloads the window.
    void hide();

    bool shown() const { return window_ && window_->isShown(); }
    // Counting towards Go: from the showing until the second tick.
    bool ticking() const { return timer1_.isActive(); }

    static platform::ToolWindowLook look();

private:
    void tick();

    std::optional<platform::ToolWindow> window_;
    QTimer timer1_;
    QEventLoop waiting_;
    int ticks_ = 0;
};

} // namespace zentrova::launcher
