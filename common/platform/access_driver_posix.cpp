#include "common/platform/access_driver.h"

namespace zentrova::platform {

// MDBTools, the only Access engine here, cannot change a file.
QStringList accessWriteDrivers() {
    return {};
}

} // namespace zentrova::platform
