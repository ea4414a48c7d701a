#include "common/core/program_end.h"

#include "common/core/activity_log.h"
#include "common/core/end_steps.h"

#include <cstdio>
#include <cstdlib>

namespace zentrova {

void endProcess(int exitCode) {
    activity_log::note(QStringLiteral("program ends"));
    end_steps::runAll();
    activity_log::close();
    std::fflush(stdout);
    std::_Exit(exitCode);
}

void ProcessEnd::end() {
    // No window handler or destructor may run after the end: the program
    // stops where it stands, as the exits of the screens require.
    endProcess(0);
}

} // namespace zentrova
