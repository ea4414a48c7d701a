#pragma once

#include "portal/base/portal_context.h"

#include <QString>
#include <optional>

namespace zentrova::portal {

// The setting that names the main service database.
inline const QString kMainServiceSetting = QStringLiteral("Server/MainServiceConnection");

// What the server directory lookup found.
struct DirectoryAnswer {
    ServerRoles roles;
    // The directory row's server address (empty when the row has none);
    // nothing when the academy's data live in the main service database.
    std::optional<QString> directoryServer;
};

// Finds where the academy's data live. The main service database's switch
// says whether they live there (every role is the main service connection)
// or on the server that the directory database names. Nothing when the
// directory has no row. Touches no shared value, so it may run on a worker
// thread while the screens are being prepared. Connection and statement
// failures are thrown (db::DbError, db::ConnectionStringError).
std::optional<DirectoryAnswer> findServerRoles(const DeploymentConfig& config,
                                               const db::DriverSettings& driver);

// Takes the answer into the portal: its roles, and a directory row's server
// into the settings store.
void adoptServerRoles(PortalContext& context, const DirectoryAnswer& answer);

// The message that ends the program when the directory has no row.
void reportServerNotFound(PortalContext& context);

} // namespace zentrova::portal
