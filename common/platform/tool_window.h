#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <memory>

namespace zentrova::platform {

// A line of white letters centred in a box of the window, in the system's
// own font.
struct ToolWindowLabel {
    QString text;
    QString family;
    double points = 0;
    QRect box;
};

struct ToolWindowLook {
    QString caption;
    int width = 0;
    int height = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    // Drawn over the colour: width × height pixels of 32 bits, 0xffRRGGBB in
    // the machine's byte order, row by row. Empty, or not of that size: the
    // colour alone.
    QByteArray picture{};
    // In the middle of the screen, rather than where the system places new
    // windows.
    bool centred = false;
    // Drawn over the picture where toolWindowsDrawLabels().
    ToolWindowLabel label{};

    bool hasPicture() const { return picture.size() == qsizetype(width) * height * 4; }
};

// A small window made with the system's own window calls, so that a program
// needs nothing of Qt's windowing for it (the batch tools' few-pixel window,
// the launcher's wait window): borderless, of one colour or one picture,
// left out of the task bar. It is shown while the object lives. Where there is no desktop (no
// display, or Qt's offscreen platform) no window is made and the tool works
// all the same.
class ToolWindow {
public:
    explicit ToolWindow(const ToolWindowLook& look);
    ~ToolWindow();
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    bool isShown() const;

    class Native;

private:
    std::unique_ptr<Native> native_;
};

// Whether the system draws a look's label itself (Windows, in the PC's own
// fonts); elsewhere a picture carries its own letters.
bool toolWindowsDrawLabels();

// The hourglass over the tool's windows, from now on and on any window made
// later, until it is set back.
void showWaitPointer(bool waiting);
bool waitPointerShown();

} // namespace zentrova::platform
