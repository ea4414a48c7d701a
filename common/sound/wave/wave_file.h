#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace zentrova::sound {

// The sample layout of a PCM wave file.
struct PcmFormat {
    int channels = 1;
    int sampleRate = 22050;
    int bitsPerSample = 16; // 8 (unsigned) or 16 (signed)

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    int bytesPerSecond() const { return sampleRate * bytesPerFrame(); }
    bool isValid() const;
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

// The same layout for the audio devices.
QAudioFormat audioFormat(const PcmFormat& pcm);

// A PCM wave file read whole: its format and its sample bytes.
struct WaveSound {
    PcmFormat format;
    QByteArray samples;

    qint64 durationMs() const;
};

// Reads a RIFF/WAVE file holding 8- or 16-bit PCM. Nothing for a missing
// file, another codec or a damaged header.
std::optional<WaveSound> readWaveFile(const QString& path);

// The 44-byte header of a PCM wave file whose data chunk holds dataBytes.
QByteArray waveHeader(const PcmFormat& format, quint32 dataBytes);

// Writes a PCM wave file as samples arrive. The header is rewritten after
// every append, so the file on disk is a complete wave file at any moment,
// also when the program ends without closing it.
class WaveWriter {
public:
    // Replaces the file's content with an empty sound; false when it cannot.
    bool open(const QString& path, const PcmFormat& format);
    void append(const QByteArray& samples);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    qint64 dataBytes() const { return dataBytes_; }

private:
    QFile file_;
    PcmFormat format_;
    qint64 dataBytes_ = 0;
};

} // namespace zentrova::sound
