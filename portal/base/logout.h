#pragma once

namespace zentrova::portal {

class PortalContext;

// Clears the hand-over keys the course programs read and deletes the user's
// session row, so the same user can log in on another PC without being
// asked. A server that cannot be reached is logged; the exit goes on.
void Logout(PortalContext& context);

// The portal's exit buttons; a close request of the window system on the
// screen is the same exit.
enum class PortalExit {
    LoginScreen,
    ProgramMenu,
    HelpMenu,
    AudioMenu,
    UpdateManager,
    AudioTest, // the speaker and the recording test, reached before any login
};

// Leaves the portal through an exit: Logout where the exit logs out, then
// the further keys it clears, then the program ends.
void leavePortal(PortalContext& context, PortalExit exit);

} // namespace zentrova::portal
