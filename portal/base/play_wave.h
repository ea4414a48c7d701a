#pragma once

#include <QString>

namespace zentrova::portal {

class PortalContext;

// Plays InstallFolder + fileName: mode 1 waits until the sound has ended,
// mode 3 returns at once and lets it play on, any other mode plays nothing.
// Failures (no file, no sound device) are ignored.
void PlayWave(const PortalContext& context, const QString& fileName, int mode);

} // namespace zentrova::portal
