#pragma once

#include <functional>

class QDialog;

namespace zentrova::portal {

enum class ScreenId;

// The portal from start-up to its end: settings, the start-up routine, the
// black backdrop and the screens. The hook is told of each screen shown.
int runPortal(int argc, char** argv,
              const std::function<void(ScreenId, QDialog&)>& onScreenShown = {});

} // namespace zentrova::portal
