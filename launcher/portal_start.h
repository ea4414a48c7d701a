#pragma once

#include <QString>

namespace zentrova::launcher {

// Starts a program by path, without arguments and without waiting. Tests
// pass a recording version.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // False when it could not be started.
    virtual bool start(const QString& hostPath) = 0;
};

class ProcessStarter final : public ProgramStarter {
public:
    bool start(const QString& hostPath) override;
};

} // namespace zentrova::launcher
