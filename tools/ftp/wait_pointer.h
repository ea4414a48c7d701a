#pragma once

#include <QGuiApplication>

namespace zentrova::ftp {

// The hourglass while a batch runs; the default pointer again when the guard
// goes or is released (before any message box).
class WaitPointer {
public:
    WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { release(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

    void release() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};

} // namespace zentrova::ftp
