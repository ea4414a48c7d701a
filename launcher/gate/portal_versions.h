#pragma once

#include "common/db/connection.h"
#include "launcher/gate/gate_check.h"

#include <QString>
#include <optional>

namespace zentrova::launcher::gate {

// The portal's rows of the server's version table, read through the
// launcher's own connection. The connection opens with the object and closes
// with it; when it could not be opened, every read fails.
class PortalVersions {
public:
    PortalVersions(const QString& connectionString, const db::DriverSettings& driver);

    // A row for exactly this version: the portal is current.
    Check listsVersion(const QString& version);

    struct PortalRow {
        Check exists;
        Check lastVersionIs; // its lastversion equals the version asked about
    };
    // The portal's first row, whatever its version.
    PortalRow portalRow(const QString& version);

private:
    std::optional<db::Result> read(const QString& sql, const db::Params& params);

    std::optional<db::Connection> connection_;
};

// Which page the portal needs before it starts.
enum class Update { None, Patch, LastVersionPatch };

Update updateNeeded(const QString& localVersion, PortalVersions& server);

} // namespace zentrova::launcher::gate
