#pragma once

namespace zentrova::portal {

class PortalContext;

// "Brevanta Version: " + the server's version of the test product, as an
// information box titled "Brevanta"; nothing when the server has no row
// for it. A server that cannot be reached is told.
void showTestProductVersion(PortalContext& context);

} // namespace zentrova::portal
