// A wave file from a course folder: reading it never crashes, and a sound
// it gives is playable: a valid format and whole frames from the file.
#include "common/sound/wave/wave_file.h"
#include "fuzz_input.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = zentrova::fuzz::scratchFolder() + QStringLiteral("/sound.wav");
    {
        QFile out(path);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                   static_cast<qint64>(size));
    }
    const std::optional<zentrova::sound::WaveSound> sound = zentrova::sound::readWaveFile(path);
    if (!sound)
        return 0;
    FUZZ_CHECK(sound->format.isValid());
    FUZZ_CHECK(sound->samples.size() <= static_cast<qsizetype>(size));
    FUZZ_CHECK(sound->samples.size() % sound->format.bytesPerFrame() == 0);
    FUZZ_CHECK(sound->durationMs() >= 0);
    return 0;
}
