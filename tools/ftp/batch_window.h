#pragma once

#include "tools/ftp/list_batch.h"

#include <QEventLoop>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <functional>

namespace zentrova::ftp {

struct WindowLook {
    QString caption;
    QSize size;
};

// The few-pixel window of an FTP tool: it starts its batch by itself on the
// second 10 ms tick of its timer, so the window is up before the work begins,
// shows the hourglass while the batch runs, then closes with the batch's exit
// code as its result. The window is the system's own (platform::ToolWindow):
// the tools load nothing of Qt's windowing.
class BatchWindow : public QObject {
    Q_OBJECT

public:
    BatchWindow(WindowLook look, std::function<int()> batch);

    // Shows the window and runs the event loop until the batch has run.
    int exec();
    quint16 ticks() const { return ticks_; }

private:
    void onTick();
    // What the form's invisible button did when pressed from the program.
    void send();

    WindowLook look_;
    std::function<int()> batch_;
    QTimer timer_;
    QEventLoop loop_;
    quint16 ticks_ = 0;
    int result_ = 0;
};

// A tool's whole run: its window runs the batch, then, with the window
// closed, the user is told how the batch ended. Returns the exit code.
int runBatchInWindow(WindowLook look, std::function<BatchEnd()> batch, MessageBoxes& messages);

} // namespace zentrova::ftp
