#include "portal/startup/play_wave.h"

#include "common/platform/sound.h"
#include "portal/startup/portal_context.h"

namespace zentrova::portal {

void PlayWave(const PortalContext& context, const QString& fileName, int mode) {
    if (mode != 1 && mode != 3)
        return;
    // The player's outcome is not the caller's concern.
    (void)platform::playWave(context.installPath(fileName), mode == 1);
}

} // namespace zentrova::portal
