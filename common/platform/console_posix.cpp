#include "common/platform/console.h"

namespace zentrova::platform {

// A program started from a terminal has it as its output already.
void connectConsoleOutput() {}

} // namespace zentrova::platform
