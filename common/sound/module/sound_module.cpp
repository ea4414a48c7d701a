// The sound module: Qt Multimedia's playback and recording behind the two
// entry points of sound.h, loaded by a program the first time it needs them.
#include "common/platform/sound.h"
#include "common/platform/wave.h"
#include "common/platform/wave_device.h"

#include <QtGlobal>

using namespace zentrova::platform;

extern "C" Q_DECL_EXPORT WavePlayback zentrova_sound_play(const QString& hostPath, bool wait) {
    return playWaveFile(hostPath, wait);
}

extern "C" Q_DECL_EXPORT WaveDevice* zentrova_sound_device() {
    return new MultimediaWaveDevice;
}
