#pragma once

#include <QString>

namespace zentrova {

// Starts another program by path, with no arguments, without waiting. Flows
// get it from main; tests pass a recording version.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool start(const QString& hostPath) = 0;
};

class ProcessStarter final : public ProgramStarter {
public:
    bool start(const QString& hostPath) override; // logs each launch
};

} // namespace zentrova
