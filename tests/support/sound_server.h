#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace zentrova::test {

// The sound server the audio tests record from and play to, set up by
// sound_server.pa: a null sink as the speaker and a steady 440 Hz tone as
// the microphone. On Linux it is a pulseaudio of the test program's own, in
// its own runtime folder, started on the first call of instance(): call it
// before the first use of an audio device; it stops when the program ends.
// On Windows it is whatever devices the PC has; under wine, scripts/wincheck
// starts the server on the Linux side (sound_broker.py), and wine's audio
// driver plays and records through it.
class SoundServer {
public:
    static SoundServer& instance();
    ~SoundServer();

    bool running() const { return failure_.isEmpty(); }
    // Why there is no server to use (for the skip message).
    const QString& failure() const { return failure_; }
    // Why the tests' waves cannot be played; empty when they can.
    const QString& playbackFailure() const { return playbackFailure_; }
    // Why pactl cannot reach the server; empty when it can.
    const QString& pactlFailure() const { return pactlFailure_; }
    // Runs pactl against this server; its output, or nothing on failure.
    std::optional<QString> pactl(const QStringList& arguments) const;

private:
    SoundServer();
    void setUp();

    QTemporaryDir runtime_;
    QProcess daemon_;
    QString failure_;
    QString playbackFailure_;
    QString pactlFailure_;
    // Where sound_broker.py runs pactl for a Windows program under wine.
    quint16 brokerPort_ = 0;
};

// Points the audio devices at a server that does not exist: the PC has no
// sound device. Call before the first use of an audio device. A Windows
// program cannot do that for itself (under wine the test's process is started
// without the server): its tests check what devices there are.
void useNoSoundDevice();

} // namespace zentrova::test
