#pragma once

namespace zentrova::portal {

class PortalContext;

// Clears the hand-over keys the course programs read and deletes the user's
// session row, so the same user can log in on another PC without being
// asked. A server that cannot be reached is logged; the exit goes on.
void Logout(PortalContext& context);

} // namespace zentrova::portal
