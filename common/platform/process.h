#pragma once

#include <QString>

namespace zentrova::platform {

// Starts the executable at hostPath with no arguments and no shell, in its own
// folder, without waiting for it. False when it could not be started.
bool startProgram(const QString& hostPath);

// A helper program that comes with the programs (the notice box, the Access
// reader): the first found among the module folders (moduleFolders()), or
// its path beside this program when none has it, so that a failure to start
// it names the place it was expected.
QString helperProgram(const QString& name);

} // namespace zentrova::platform
