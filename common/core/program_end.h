#pragma once

#include <QDateTime>

namespace zentrova {

// Ends the program at once, closing its windows without further handlers.
// Flows call it and then return; tests pass a recording version.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void end() = 0;
};

// Runs the end steps, closes the log and leaves the process with the code,
// without destructors: threads still waiting on a server are left as they are.
[[noreturn]] void endProcess(int exitCode);

class ProcessEnd final : public ProgramEnd {
public:
    void end() override; // flushes the log, then leaves the process
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace zentrova
