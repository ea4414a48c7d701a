#include "common/sound/wave/wave_device.h"

#include "common/sound/wave/sound_output.h"

#include <QAudioSource>
#include <QMediaDevices>

namespace zentrova::sound {
namespace {

// The file's own format where the microphone gives it, else the
// microphone's rate and channels in 16-bit samples.
PcmFormat recordingFormat(const QAudioDevice& input, const PcmFormat& wanted) {
    if (input.isFormatSupported(audioFormat(wanted)))
        return wanted;
    const QAudioFormat preferred = input.preferredFormat();
    return PcmFormat{preferred.channelCount(), preferred.sampleRate(), 16};
}

} // namespace

MultimediaWaveDevice::MultimediaWaveDevice() = default;

MultimediaWaveDevice::~MultimediaWaveDevice() {
    close();
}

void MultimediaWaveDevice::open() {
    openedFile_ = fileName_;
    const std::optional<WaveSound> sound = readWaveFile(openedFile_);
    format_ = sound ? sound->format : PcmFormat{};
    atStart_ = true;
}

void MultimediaWaveDevice::close() {
    stop();
    openedFile_.clear();
}

void MultimediaWaveDevice::prev() {
    atStart_ = true;
}

bool MultimediaWaveDevice::record() {
    stop();
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        return false;
    const PcmFormat format = recordingFormat(input, format_);
    if (openedFile_.isEmpty() || !writer_.open(openedFile_, format))
        return true; // nothing opened to record into, as a control would
    source_ = new QAudioSource(input, audioFormat(format), this);
    // A short buffer keeps the file close to what has been heard so far;
    // without one a device may hand over seconds at a time.
    source_->setBufferSize(format.bytesPerSecond() / 20);
    input_ = source_->start();
    if (!input_) {
        stopRecording();
        return true;
    }
    connect(input_, &QIODevice::readyRead, this, &MultimediaWaveDevice::takeRecorded);
    atStart_ = false;
    return true;
}

void MultimediaWaveDevice::takeRecorded() {
    if (input_)
        writer_.append(input_->readAll());
}

void MultimediaWaveDevice::stop() {
    stopRecording();
    stopPlaying();
}

void MultimediaWaveDevice::stopRecording() {
    if (!source_)
        return;
    takeRecorded();
    source_->stop();
    delete source_;
    source_ = nullptr;
    input_ = nullptr;
    writer_.close();
}

void MultimediaWaveDevice::stopPlaying() {
    output_.reset();
}

bool MultimediaWaveDevice::play() {
    stop();
    const QAudioDevice speaker = QMediaDevices::defaultAudioOutput();
    if (speaker.isNull())
        return false;
    if (!atStart_ || openedFile_.isEmpty())
        return true; // at the end already: nothing left to play
    std::optional<WaveSound> sound = readWaveFile(openedFile_);
    if (!sound)
        return true;
    output_ = std::make_unique<SoundOutput>(speaker, std::move(*sound));
    output_->start();
    atStart_ = false;
    return true;
}

} // namespace zentrova::sound
