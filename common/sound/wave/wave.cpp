#include "common/sound/wave/wave.h"

#include "common/sound/wave/sound_output.h"
#include "common/sound/wave/wave_file.h"

#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <atomic>

namespace zentrova::sound {
namespace {

// Plays in a thread of its own while this thread waits; only paint
// requests of this thread are served meanwhile, so no click, key, timer or
// other queued work runs before the sound has ended.
WavePlayback playAndWait(const QAudioDevice& device, WaveSound sound) {
    QThread thread;
    std::atomic<WavePlayback> outcome{WavePlayback::Stalled};
    auto* output = new SoundOutput(device, std::move(sound));
    output->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, output, &SoundOutput::start);
    QObject::connect(
        output, &SoundOutput::finished, output,
        [&outcome, &thread](WavePlayback result) {
            outcome = result;
            thread.quit();
        },
        Qt::DirectConnection);
    // Deleted in its own thread as that thread ends.
    QObject::connect(&thread, &QThread::finished, output, &QObject::deleteLater);
    thread.start();
    while (!thread.wait(QDeadlineTimer(20)))
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    return outcome;
}

} // namespace

WavePlayback playWaveFile(const QString& hostPath, bool wait) {
    std::optional<WaveSound> sound = readWaveFile(hostPath);
    if (!sound)
        return WavePlayback::Unplayable;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return WavePlayback::NoDevice;
    if (wait)
        return playAndWait(device, std::move(*sound));

    auto* output = new SoundOutput(device, std::move(*sound));
    QObject::connect(output, &SoundOutput::finished, output, &QObject::deleteLater);
    output->start();
    return WavePlayback::Started;
}

} // namespace zentrova::sound
