// Makes the sounds of a demo installation: the recording test's template,
// its spoken-style cue and the speaker test's tune, so that the demo is
// audible without sound files in the repository.
#include "common/sound/wave/wave_file.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

using zentrova::sound::PcmFormat;

const PcmFormat kFormat{1, 22050, 16};

// Samples of `seconds` length; `wave` gives the value (-1..1) at a time.
QByteArray render(double seconds, const std::function<double(double)>& wave) {
    QByteArray samples;
    const int frames = static_cast<int>(seconds * kFormat.sampleRate);
    for (int i = 0; i < frames; ++i) {
        char raw[2];
        const double value = std::clamp(wave(double(i) / kFormat.sampleRate), -1.0, 1.0);
        qToLittleEndian(static_cast<qint16>(value * 26000), raw);
        samples.append(raw, 2);
    }
    return samples;
}

// Three syllables of a voice: a gliding pitch with its overtones, each
// syllable swelling and fading.
double voice(double t) {
    constexpr double kSyllable = 0.28;
    const int index = static_cast<int>(t / kSyllable);
    const double within = std::fmod(t, kSyllable) / kSyllable;
    if (index > 2 || within > 0.85)
        return 0;
    const double envelope = std::sin(std::numbers::pi * within / 0.85);
    const double pitch = 170 + 40 * index + 60 * within * (1 - within);
    double value = 0;
    for (int harmonic = 1; harmonic <= 5; ++harmonic)
        value += std::sin(2 * std::numbers::pi * pitch * harmonic * t) / (harmonic * 1.6);
    return 0.5 * envelope * value;
}

// A rising little tune of four notes.
double tune(double t) {
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    const int index = std::min(static_cast<int>(t / 0.3), 3);
    const double within = t - index * 0.3;
    const double envelope = std::exp(-within * (index == 3 ? 2.5 : 6));
    return 0.6 * envelope * std::sin(2 * std::numbers::pi * notes[index] * t);
}

bool save(const QDir& folder, const char* name, const QByteArray& samples) {
    QFile file(folder.filePath(QLatin1String(name)));
    if (file.open(QIODevice::WriteOnly) &&
        file.write(zentrova::sound::waveHeader(kFormat, quint32(samples.size())) + samples) > 0)
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s INSTALL_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir install(QString::fromLocal8Bit(argv[1]));
    bool ok = save(install, "temp2.wav", render(0.1, [](double) { return 0.0; }));
    ok &= save(install, "talk.wav", render(0.9, voice));
    ok &= save(install, "winner2.wav", render(1.6, tune));
    return ok ? 0 : 1;
}
