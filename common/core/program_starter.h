#pragma once

#include <QString>

namespace zentrova {

// Starts another program by path, with no arguments, without waiting, and
// shows a file where it lies. Flows get it from main; tests pass a
// recording version.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool start(const QString& hostPath) = 0;
    // Opens the folder holding the file in the desktop's file manager.
    virtual bool showInFolder(const QString& hostPath) = 0;
};

// Both log what they did.
class ProcessStarter final : public ProgramStarter {
public:
    bool start(const QString& hostPath) override;
    bool showInFolder(const QString& hostPath) override;
};

} // namespace zentrova
