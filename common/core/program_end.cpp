#include "common/core/program_end.h"

#include "common/core/activity_log.h"
#include "common/core/end_steps.h"

#include <cstdlib>

namespace zentrova {

void ProcessEnd::end() {
    activity_log::note(QStringLiteral("program ends"));
    end_steps::runAll();
    activity_log::close();
    // No window handler or destructor may run after the end: the program
    // stops where it stands, as the exits of the screens require.
    std::_Exit(0);
}

} // namespace zentrova
