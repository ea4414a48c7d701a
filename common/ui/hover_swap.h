#pragma once

#include <functional>
#include <vector>

namespace zentrova::ui {

class PictureButton;

// The hover picture swap every screen uses, with its two flags. Moving over
// the background restores the screen's buttons only once per entry
// (restoreArmed); a guarded button lights only once per entry (hoverArmed),
// so moving straight from one guarded button to another leaves the first
// lit until the mouse crosses the background. An unguarded button always
// acts, first restoring the siblings it names.
class HoverSwap {
public:
    explicit HoverSwap(std::vector<PictureButton*> restoredByBackground = {});

    // Both flags back to 1, as after a screen loads.
    void reset();

    void overBackground();
    void overGuarded(PictureButton* button, const std::vector<PictureButton*>& restoreFirst = {});
    void overUnguarded(PictureButton* button, const std::vector<PictureButton*>& restoreFirst);

    // The same rules for controls that are not picture buttons (labels that
    // change colour): the actions run under the flags' guard.
    void overBackground(const std::function<void()>& restore);
    void overGuarded(const std::function<void()>& light);

    int hoverArmed() const { return hoverArmed_; }
    int restoreArmed() const { return restoreArmed_; }

private:
    void lit();
    std::vector<PictureButton*> background_;
    int hoverArmed_ = 1;
    int restoreArmed_ = 1;
};

} // namespace zentrova::ui
