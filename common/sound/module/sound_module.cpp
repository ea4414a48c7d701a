// The sound module: Qt Multimedia's playback, recording and list of outputs
// behind the entry points of sound.h, loaded by a program the first time it
// needs them.
#include "common/sound/sound.h"
#include "common/sound/wave/wave.h"
#include "common/sound/wave/wave_device.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtGlobal>

using namespace zentrova::sound;

extern "C" Q_DECL_EXPORT WavePlayback zentrova_sound_play(const QString& hostPath, bool wait) {
    return playWaveFile(hostPath, wait);
}

extern "C" Q_DECL_EXPORT WaveDevice* zentrova_sound_device() {
    return new MultimediaWaveDevice;
}

extern "C" Q_DECL_EXPORT void zentrova_sound_outputs(QStringList* names) {
    for (const QAudioDevice& output : QMediaDevices::audioOutputs())
        *names << output.description();
}
