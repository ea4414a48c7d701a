#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace zentrova::sound {

enum class WavePlayback {
    Finished,   // played to its end (waiting)
    Started,    // playing on (not waiting)
    NoDevice,   // no sound output
    Unplayable, // missing file, not a PCM wave, or the device refused it
    Stalled,    // the device stopped taking sound long before the end
};

// A recorder and player working on one wave file, driven by named commands
// in the manner of a multimedia control: open the file, go back to its
// start, record, stop, play, close. Recording replaces the file's sound
// with what the microphone gives; playing plays the file's sound.
class WaveDevice {
public:
    virtual ~WaveDevice() = default;
    virtual void setFileName(const QString& hostPath) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void prev() = 0;
    // False when there is no microphone.
    virtual bool record() = 0;
    virtual void stop() = 0;
    // False when there is no speaker.
    virtual bool play() = 0;
};

// Wave playback and recording run on Qt Multimedia, which lives in a module
// of its own (sound_module below) loaded the first time a sound is played or
// a recorder is made: a program that plays nothing never loads it. Without
// the module there is no sound, as on a PC without a sound device (logged
// once).

// As playWaveFile (wave.h).
WavePlayback playWave(const QString& hostPath, bool wait);

// A recorder and player on the default devices; without the module, one
// that has neither microphone nor speaker.
std::unique_ptr<WaveDevice> makeWaveDevice();
// The names of the sound outputs this PC offers; none without the module.
QStringList soundOutputs();

// The module's entry points. Both sides are built together with the same
// Qt, so they may pass Qt values; one made by the module comes back through
// a pointer, as a function of C linkage may not return a class.
namespace sound_module {
// The module's file name without the platform's suffix.
inline constexpr char baseName[] = "zentrova_sound";
inline constexpr char playSymbol[] = "zentrova_sound_play";
inline constexpr char deviceSymbol[] = "zentrova_sound_device";
inline constexpr char outputsSymbol[] = "zentrova_sound_outputs";
using Play = WavePlayback (*)(const QString& hostPath, bool wait);
using MakeDevice = WaveDevice* (*)();
using Outputs = void (*)(QStringList* names);
} // namespace sound_module

} // namespace zentrova::sound
