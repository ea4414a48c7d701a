#include "common/platform/access_driver.h"

namespace zentrova::platform {

// The Access driver of the Access Database Engine (32 or 64 bit, matching the
// program), then the older Jet-only driver of 32-bit Windows. Neither comes
// with Windows itself.
QStringList accessWriteDrivers() {
    return {QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)"),
            QStringLiteral("Microsoft Access Driver (*.mdb)")};
}

} // namespace zentrova::platform
