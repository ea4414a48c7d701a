#pragma once

#include "common/sound/sound.h"

#include <QString>

namespace zentrova::sound {

// Plays a wave file through the default output. With wait, returns when the
// device has played the sound to its end; meanwhile windows repaint but no
// input, timer or other queued work of the caller's thread runs. Without
// wait, returns at once while the sound plays on. With no device or a file
// that cannot be played it returns at once.
WavePlayback playWaveFile(const QString& hostPath, bool wait);

} // namespace zentrova::sound
