#pragma once

#include "common/sound/sound.h"
#include "common/ui/hover_swap.h"
#include "common/ui/screen.h"

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace zentrova::ui {
class PictureButton;
}

namespace zentrova::portal {
class PortalContext;
enum class ScreenId;
} // namespace zentrova::portal

namespace zentrova::portal::audio {
class RecordingCheck;
}

namespace zentrova::portal::screens {

// What the three audio check screens share: 1000 x 700, a background from
// "interface", picture buttons from "button" that are all guarded and all
// restored by the background.
class AudioScreen : public ui::Screen {
    Q_OBJECT
public:
    ui::HoverSwap& hover() { return hover_; }

protected:
    AudioScreen(PortalContext& context, const char* background, QWidget* parent);
    ui::PictureButton* addButton(int x, int y, const QString& normal, const QString& hover);
    // Unloads this screen and shows another.
    void handOver(ScreenId screen);

    PortalContext& context_;

private:
    std::vector<ui::PictureButton*> buttons_;
    ui::HoverSwap hover_;
};

// The audio check menu (frmFix), opened from the help menu.
class AudioMenu final : public AudioScreen {
    Q_OBJECT
public:
    explicit AudioMenu(PortalContext& context, QWidget* parent = nullptr);

    ui::PictureButton* picAudio[2] = {};
    ui::PictureButton* picBack = nullptr;
    ui::PictureButton* picExit = nullptr;
};

// The speaker test (frmSound): the test sound, then the sound settings.
class SpeakerTest final : public AudioScreen {
    Q_OBJECT
public:
    explicit SpeakerTest(PortalContext& context, QWidget* parent = nullptr);

    ui::PictureButton* picB[1] = {};
    ui::PictureButton* picBack = nullptr;
    ui::PictureButton* picExit = nullptr;
};

// The recording test (frmFix_Record). Without a device of its own it
// records and plays through the system's default input and output.
class RecordingTest final : public AudioScreen {
    Q_OBJECT
public:
    explicit RecordingTest(PortalContext& context, std::unique_ptr<sound::WaveDevice> device = {},
                           QWidget* parent = nullptr);
    ~RecordingTest() override;

    ui::PictureButton* picB[1] = {};
    ui::PictureButton* picRecord = nullptr;
    ui::PictureButton* picPlay = nullptr;
    ui::PictureButton* picBack = nullptr;
    ui::PictureButton* picExit = nullptr;
    QPushButton* cmdRecord = nullptr;
    QPushButton* cmdPlay = nullptr;
    QLabel* lblTime = nullptr;

    audio::RecordingCheck& check() { return *check_; }

private:
    std::unique_ptr<sound::WaveDevice> device_;
    std::unique_ptr<audio::RecordingCheck> check_;
};

} // namespace zentrova::portal::screens
