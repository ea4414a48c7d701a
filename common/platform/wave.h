#pragma once

#include <QString>

namespace zentrova::platform {

// Plays a wave file through the default output. With wait, returns when the
// sound has ended; otherwise at once while it plays on. Every failure (no
// file, no device) is silent.
void playWaveFile(const QString& hostPath, bool wait);

} // namespace zentrova::platform
