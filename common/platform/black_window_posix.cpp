#include "common/platform/black_window.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace zentrova::platform {

// A window's background belongs to the window, not to the client that set
// it, so a short connection of our own can set it on the window Qt made.
bool letWindowSystemFillBlack(std::uintptr_t nativeWindow, std::string_view windowSystem) {
    if (windowSystem != "xcb" || nativeWindow == 0)
        return false;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    const auto window = static_cast<xcb_window_t>(nativeWindow);
    const uint32_t black = screens.data->black_pixel;
    xcb_generic_error_t* error = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, window, XCB_CW_BACK_PIXEL, &black));
    const bool filled = error == nullptr;
    std::free(error);
    if (filled)
        xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
    xcb_disconnect(connection); // sends what is still queued
    return filled;
}

} // namespace zentrova::platform
