#pragma once

#include "common/platform/drive_paths.h"
#include "launcher/gate/gate_check.h"

#include <QString>
#include <optional>

namespace zentrova::launcher::gate {

// What the launcher read from the portal's version file.
struct VersionFileRead {
    Check hasRow = Check::Failed;
    std::optional<QString> firstVersion; // none when it could not be read
};

// The version the gate compares: "V1.1" for a file without rows, and the
// empty text when the file could not be read (its row test then counts as
// passed, and reading the version fails).
QString localVersion(const VersionFileRead& read);

// The installed portal at its fixed place, the only binding between the
// launcher and the portal.
class PortalInstall {
public:
    explicit PortalInstall(const platform::DrivePaths& drives);

    // Found afresh on each call: the user may install the portal meanwhile,
    // and its folders' letter case is matched against what is on disk.
    QString executable() const;
    // Present and not empty.
    bool isInstalled() const;
    VersionFileRead readVersionFile() const;

private:
    platform::DrivePaths drives_;
};

} // namespace zentrova::launcher::gate
