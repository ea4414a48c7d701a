#include "portal/base/play_wave.h"

#include "common/sound/sound.h"
#include "portal/base/portal_context.h"

namespace zentrova::portal {

void PlayWave(const PortalContext& context, const QString& fileName, int mode) {
    if (mode != 1 && mode != 3)
        return;
    // The player's outcome is not the caller's concern.
    (void)sound::playWave(context.installPath(fileName), mode == 1);
}

} // namespace zentrova::portal
