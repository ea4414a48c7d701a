#pragma once

#include "common/sound/wave/wave_file.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace zentrova::test {

// A wave file of a sine tone (silence at 0 Hz) in the given format.
inline QByteArray toneWave(const sound::PcmFormat& format, int ms, double hertz) {
    const qint64 frames = qint64(format.sampleRate) * ms / 1000;
    QByteArray samples;
    for (qint64 i = 0; i < frames; ++i) {
        const double value = std::sin(2 * std::numbers::pi * hertz * double(i) / format.sampleRate);
        for (int c = 0; c < format.channels; ++c) {
            if (format.bitsPerSample == 8) {
                samples.append(char(quint8(128 + 100 * value)));
            } else {
                char raw[2];
                qToLittleEndian(qint16(12000 * value), raw);
                samples.append(raw, 2);
            }
        }
    }
    return sound::waveHeader(format, quint32(samples.size())) + samples;
}

// The strength of one frequency in the first channel of 16-bit samples
// (Goertzel's filter).
inline double strengthAt(const sound::WaveSound& sound, double hertz) {
    const int step = sound.format.channels;
    const auto* data = reinterpret_cast<const qint16*>(sound.samples.constData());
    const qsizetype count = sound.samples.size() / 2;
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz / sound.format.sampleRate);
    double s1 = 0, s2 = 0;
    for (qsizetype i = 0; i < count; i += step) {
        const double s0 = qFromLittleEndian(data[i]) + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The frequency between 100 and 2000 Hz, in steps of 10 Hz, that the sound
// holds most of.
inline double dominantFrequency(const sound::WaveSound& sound) {
    double best = 0, bestStrength = -1;
    for (double hertz = 100; hertz <= 2000; hertz += 10) {
        const double strength = strengthAt(sound, hertz);
        if (strength > bestStrength) {
            bestStrength = strength;
            best = hertz;
        }
    }
    return best;
}

} // namespace zentrova::test
