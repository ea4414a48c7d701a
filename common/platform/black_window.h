#pragma once

#include <cstdint>
#include <string_view>

namespace zentrova::platform {

// Has the window system itself fill a native window with black whenever it
// is exposed, so that the program never paints it and keeps no picture of
// it in memory. windowSystem is the name Qt gives the window system ("xcb",
// "windows", "offscreen", ...). False where this cannot be done: the window
// then shows whatever the window system shows for a window nobody paints.
bool letWindowSystemFillBlack(std::uintptr_t nativeWindow, std::string_view windowSystem);

} // namespace zentrova::platform
