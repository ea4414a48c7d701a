#include "common/sound/wave/sound_output.h"

#include <QAudioSink>
#include <QIODevice>
#include <QTimer>
#include <cstring>

namespace zentrova::sound {

// The samples of a sound, then silence without end.
class SoundThenSilence final : public QIODevice {
public:
    SoundThenSilence(QByteArray samples, char silence, QObject* parent)
        : QIODevice(parent), samples_(std::move(samples)), silence_(silence) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (1 << 30) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 fromSound = std::min<qint64>(max, samples_.size() - position_);
        std::memcpy(data, samples_.constData() + position_, fromSound);
        std::memset(data + fromSound, silence_, max - fromSound);
        position_ += fromSound;
        return max;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray samples_;
    char silence_;
    qint64 position_ = 0;
};

namespace {

constexpr int kPollMs = 10;
// A device that plays nothing for this long has stalled.
constexpr int kStallMs = 3000;

} // namespace

SoundOutput::SoundOutput(const QAudioDevice& device, WaveSound sound, QObject* parent)
    : QObject(parent), device_(device), sound_(std::move(sound)) {}

SoundOutput::~SoundOutput() {
    stop();
    // The sink lets go of its source as it closes, so it goes first.
    delete sink_;
}

void SoundOutput::start() {
    // 8-bit samples are unsigned: their silence is the middle value.
    const char silence = sound_.format.bitsPerSample == 8 ? char(0x80) : char(0);
    source_ = new SoundThenSilence(sound_.samples, silence, this);
    source_->open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device_, audioFormat(sound_.format), this);
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError)
            finish(WavePlayback::Unplayable);
    });
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, &SoundOutput::check);
    sink_->start(source_);
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
        finish(WavePlayback::Unplayable);
        return;
    }
    poll_->start(kPollMs);
}

// What the device reports as heard reaches the sound's length at its end.
void SoundOutput::check() {
    const qint64 processed = sink_->processedUSecs();
    if (processed >= sound_.durationMs() * 1000) {
        finish(WavePlayback::Finished);
        return;
    }
    pollsWithoutProgress_ = processed == lastProcessed_ ? pollsWithoutProgress_ + 1 : 0;
    lastProcessed_ = processed;
    if (pollsWithoutProgress_ * kPollMs >= kStallMs)
        finish(WavePlayback::Stalled);
}

void SoundOutput::finish(WavePlayback outcome) {
    if (done_)
        return;
    stop();
    Q_EMIT finished(outcome);
}

void SoundOutput::stop() {
    if (done_)
        return;
    done_ = true;
    if (poll_)
        poll_->stop();
    if (sink_)
        sink_->stop();
}

} // namespace zentrova::sound
