#pragma once

#include <QString>

namespace zentrova::platform {

// Starts the executable at hostPath with no arguments and no shell, in its own
// folder, without waiting for it. False when it could not be started.
bool startProgram(const QString& hostPath);

} // namespace zentrova::platform
