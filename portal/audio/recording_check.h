#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace zentrova::sound {
class WaveDevice;
}

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::audio {

// The sequence behind the recording test (frmFix_Record): the working file
// "temp3.wav", made afresh from the template "temp2.wav", is recorded into
// after the cue "talk.wav" and played back; Timer1 drives the time display
// while recording.
class RecordingCheck final : public QObject {
    Q_OBJECT
public:
    RecordingCheck(PortalContext& context, sound::WaveDevice& device);

    // Makes the working file and opens the device on it. False when the
    // file cannot be made; reportWorkingFileProblem() then tells the user.
    bool load();
    void reportWorkingFileProblem();

    // cmdRecord: the cue, then recording from the start into a fresh file.
    void record();
    // cmdPlay: stops the display and plays what was recorded.
    void play();
    // The screen unloads: the recording stops and the file is closed.
    void leave();

    QTimer Timer1;
    const QString& timeText() const { return timeText_; }

Q_SIGNALS:
    void timeTextChanged(const QString& text);

private:
    bool renewWorkingFile();
    void tick();
    QString file(const char* name) const;

    PortalContext& context_;
    sound::WaveDevice& MM;
    QString workingFileProblem_;
    quint64 ticks_ = 0;
    QString timeText_ = QStringLiteral("00:00:00");
};

} // namespace zentrova::portal::audio
