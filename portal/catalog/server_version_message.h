#pragma once

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::catalog {

// The help menu's version message: "Brevanta Version: " + the server's
// version of the Brevanta product, as an information box titled "Brevanta";
// nothing when the server has no row for it. A server that cannot be
// reached is told.
void showServerVersionMessage(PortalContext& context);

} // namespace zentrova::portal::catalog
