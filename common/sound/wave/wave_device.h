#pragma once

#include "common/sound/sound.h"
#include "common/sound/wave/wave_file.h"

#include <QObject>
#include <QString>
#include <memory>

class QAudioSource;
class QIODevice;

namespace zentrova::sound {

class SoundOutput;

// The device on the system's default input and output. The recording keeps
// the sample format of the opened file where the microphone can give it.
// The file is a complete wave file whenever the recording stops, and at
// every moment in between.
class MultimediaWaveDevice final : public QObject, public WaveDevice {
    Q_OBJECT
public:
    MultimediaWaveDevice();
    ~MultimediaWaveDevice() override;

    void setFileName(const QString& hostPath) override { fileName_ = hostPath; }
    void open() override;
    void close() override;
    void prev() override;
    bool record() override;
    void stop() override;
    bool play() override;

private:
    void takeRecorded();
    void stopRecording();
    void stopPlaying();

    QString fileName_;
    QString openedFile_;
    PcmFormat format_;
    bool atStart_ = true;
    WaveWriter writer_;
    QAudioSource* source_ = nullptr;
    QIODevice* input_ = nullptr;
    // Kept until the next command: an output is not deleted from inside its
    // own report, nor left to a deferred delete that a closing sound
    // server connection may run twice.
    std::unique_ptr<SoundOutput> output_;
};

} // namespace zentrova::sound
