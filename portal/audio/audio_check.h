#pragma once

#include "common/core/message_boxes.h"

#include <QString>

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::audio {

// What the audio check screens tell the user when the PC cannot do a test.
namespace audio_messages {
QString title();
QString soundSettingsUnavailable();
QString noMicrophone();
QString noSpeaker();
QString workingFileUnavailable();
} // namespace audio_messages

// Shows one of the messages above under the audio check's title.
void tellUser(PortalContext& context, const QString& text, Icon icon);

// Opens the system's sound settings without waiting; tells the user when
// they cannot be opened, and the portal goes on.
void openSoundSettings(PortalContext& context);

} // namespace zentrova::portal::audio
