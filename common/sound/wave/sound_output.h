#pragma once

#include "common/sound/wave/wave.h"
#include "common/sound/wave/wave_file.h"

#include <QAudioDevice>
#include <QObject>

class QAudioSink;
class QTimer;

namespace zentrova::sound {

class SoundThenSilence;

// One sound played on one output, in the thread it lives in. It reports
// once: when the device has played the last sample, or has failed.
//
// The sound is followed by silence for as long as the output runs: a
// stream that runs dry asks the sound server for a drain whose answer may
// arrive after the output is gone, so it is stopped while silence still
// flows.
class SoundOutput final : public QObject {
    Q_OBJECT
public:
    SoundOutput(const QAudioDevice& device, WaveSound sound, QObject* parent = nullptr);
    ~SoundOutput() override;

    void start();
    void stop();

Q_SIGNALS:
    void finished(zentrova::sound::WavePlayback outcome);

private:
    void check();
    void finish(WavePlayback outcome);

    QAudioDevice device_;
    WaveSound sound_;
    SoundThenSilence* source_ = nullptr;
    QAudioSink* sink_ = nullptr;
    QTimer* poll_ = nullptr;
    qint64 pollsWithoutProgress_ = 0;
    qint64 lastProcessed_ = -1;
    bool done_ = false;
};

} // namespace zentrova::sound
