#pragma once

#include <functional>

class QDialog;

namespace zentrova {
class MessageBoxes;
}

namespace zentrova::portal {
enum class ScreenId;
}

namespace zentrova::portal::app {

// Ways into a running portal for the demo tour: a hook told of each screen
// shown, and message boxes of its own.
struct PortalHooks {
    std::function<void(ScreenId, QDialog&)> onScreenShown;
    MessageBoxes* messages = nullptr;
};

// The portal from start-up to its end: settings, the start-up routine, the
// black backdrop and the screens.
int runPortal(int argc, char** argv, const PortalHooks& hooks = {});

} // namespace zentrova::portal::app
