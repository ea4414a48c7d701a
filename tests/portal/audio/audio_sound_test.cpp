// The audio check against a real sound server: a null sink as the speaker
// and a 440 Hz sine as the microphone.
#include "common/checks/shared_checks.h"
#include "common/sound/wave/wave.h"
#include "common/sound/wave/wave_file.h"
#include "common/ui/picture_button.h"
#include "portal/audio/recording_check.h"
#include "portal/base/play_wave.h"
#include "portal/screens/audio_screens.h"
#include "tests/portal/audio/audio_files.h"
#include "tests/portal/support/portal_fixture.h"
#include "tests/support/sound_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::portal;
using sound::PcmFormat;

namespace {

const PcmFormat kTemplateFormat{1, 22050, 16};

class AudioSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::SoundServer::instance().running())
            GTEST_SKIP() << "no sound server: "
                         << test::SoundServer::instance().failure().toStdString();
        QDir().mkpath(portal.context().InstallFolder);
        write("temp2.wav", test::toneWave(kTemplateFormat, 200, 0));
        write("talk.wav", test::toneWave(kTemplateFormat, 200, 600));
    }

    QString install(const char* name) {
        return portal.context().installPath(QLatin1Char('\\') + QLatin1String(name));
    }
    void write(const char* name, const QByteArray& bytes) {
        QFile file(install(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Whether the test can ask the server which streams play.
    static bool streamsKnown() { return test::SoundServer::instance().pactlFailure().isEmpty(); }
    // The streams programs play on the server now (the microphone's tone
    // is played by the server itself, without a client).
    static int playingStreams() {
        const auto list = test::SoundServer::instance().pactl(
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!list)
            return -1;
        int streams = 0;
        for (const QString& line : list->split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            streams += line.split(QLatin1Char('\t')).value(2) != QLatin1String("-");
        return streams;
    }
    // Waits until that many streams play. (QtTest's QTRY_ macros report to
    // QtTest, not to GoogleTest: a failure there only ends the test early.)
    static bool streamsBecome(int count, int timeoutMs) {
        return QTest::qWaitFor([count] { return playingStreams() == count; }, timeoutMs);
    }

    test::PortalFixture portal;
};

// What Record, recording until the working file holds at least minMs of
// sound, and Play leave in the working file, and how long the recording ran
// by the clock.
struct Recorded {
    std::optional<sound::WaveSound> sound;
    qint64 elapsedMs = 0;
};

qint64 recordedMs(const QString& working) {
    const auto sound = sound::readWaveFile(working);
    return sound ? sound->durationMs() : 0;
}

Recorded recordFor(screens::RecordingTest& screen, const QString& working, qint64 minMs) {
    QTest::mouseClick(screen.picRecord, Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    // A sound device may take a while before it delivers the first sound.
    const QDeadlineTimer deadline(15000);
    while (recordedMs(working) < minMs && !deadline.hasExpired())
        QTest::qWait(10);
    QTest::mouseClick(screen.picPlay, Qt::LeftButton);
    return {sound::readWaveFile(working), clock.elapsed()};
}

} // namespace

TEST_F(AudioSoundTest, RecordingHoldsTheMicrophonesToneForTheTimeRecorded) {
    screens::RecordingTest screen(portal.context());
    const Recorded first = recordFor(screen, install("temp3.wav"), 1000);
    ASSERT_TRUE(first.sound.has_value());
    EXPECT_EQ(first.sound->format, kTemplateFormat);
    EXPECT_EQ(test::dominantFrequency(*first.sound), 440);
    // No more sound than time has passed, and no less than was waited for.
    EXPECT_GE(first.sound->durationMs(), 1000);
    EXPECT_LE(first.sound->durationMs(), first.elapsedMs + 100);
    EXPECT_NE(screen.lblTime->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(screen.check().Timer1.isActive());
    EXPECT_TRUE(portal.messages.boxes.empty());

    // Record again starts over on a fresh file.
    const Recorded second = recordFor(screen, install("temp3.wav"), 200);
    ASSERT_TRUE(second.sound.has_value());
    EXPECT_GE(second.sound->durationMs(), 200);
    EXPECT_LE(second.sound->durationMs(), second.elapsedMs + 100);
    EXPECT_LT(second.sound->durationMs(), first.sound->durationMs() - 500);

    // The playback ends by itself; the screen then unloads cleanly.
    if (streamsKnown()) {
        EXPECT_TRUE(streamsBecome(0, 10000)) << playingStreams();
    }
}

TEST_F(AudioSoundTest, LeavingWhileRecordingLeavesACompleteWaveFile) {
    {
        screens::RecordingTest screen(portal.context());
        QTest::mouseClick(screen.picRecord, Qt::LeftButton);
        ASSERT_TRUE(screen.check().Timer1.isActive());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo(install("temp3.wav")).size() > 4000; }, 5000));
    }
    QFile file(install("temp3.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto sound = sound::readWaveFile(install("temp3.wav"));
    ASSERT_TRUE(sound.has_value());
    EXPECT_GT(sound->samples.size(), 0);
    // The header counts exactly the samples the file holds.
    EXPECT_EQ(sound::waveHeader(sound->format, quint32(sound->samples.size())), bytes.left(44));
    EXPECT_EQ(bytes.size(), 44 + sound->samples.size());
    EXPECT_EQ(test::dominantFrequency(*sound), 440);
}

TEST_F(AudioSoundTest, WaitingPlaybackRunsToTheEndWithoutRunningTheCallersWork) {
    if (const QString& why = test::SoundServer::instance().playbackFailure(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // 8 kHz, 8-bit: far fewer bytes per second than CD sound.
    write("long.wav", test::toneWave({1, 8000, 8}, 3000, 500));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        &timer, [&] { queuedRan = true; }, Qt::QueuedConnection);

    EXPECT_EQ(sound::playWaveFile(install("long.wav"), true), sound::WavePlayback::Finished);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(queuedRan);
    if (streamsKnown()) {
        EXPECT_EQ(playingStreams(), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedRan && ticks > 0; }, 5000));
}

TEST_F(AudioSoundTest, PlayWaveModesTwoAndThree) {
    if (const QString& why = test::SoundServer::instance().playbackFailure(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (const QString& why = test::SoundServer::instance().pactlFailure(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    write("tone.wav", test::toneWave(kTemplateFormat, 1500, 500));
    PlayWave(portal.context(), QStringLiteral("tone.wav"), 2);
    QTest::qWait(300);
    EXPECT_EQ(playingStreams(), 0);

    EXPECT_EQ(sound::playWaveFile(install("tone.wav"), false), sound::WavePlayback::Started);
    EXPECT_TRUE(streamsBecome(1, 3000)) << playingStreams();
    // It plays on to its end and lets the device go.
    EXPECT_TRUE(streamsBecome(0, 10000)) << playingStreams();

    // The portal's PlayWave reaches the player through the sound module.
    PlayWave(portal.context(), QStringLiteral("tone.wav"), 3);
    EXPECT_TRUE(streamsBecome(1, 3000)) << playingStreams();
    EXPECT_TRUE(streamsBecome(0, 10000)) << playingStreams();
}

TEST_F(AudioSoundTest, ThePcCheckNamesTheSpeakerTheSoundModuleLists) {
    const checks::Outcome outcome = checks::soundCheck();
    EXPECT_EQ(outcome.state, checks::Outcome::State::Passed);
    EXPECT_TRUE(outcome.detail.contains(QLatin1String("Speaker"))) << outcome.detail.toStdString();
}
