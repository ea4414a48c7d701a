#pragma once

namespace zentrova::portal {

class PortalContext;

enum class DirectoryOutcome { Found, NotFound };

// Finds where the academy's data live and fills the six connection roles.
// The main service database's switch says whether they live there (every
// role is the main service connection) or on the server that the directory
// database names (its row also goes to the settings store). Shows nothing,
// so it may run while the screens are being prepared. Connection and
// statement failures are thrown (db::DbError, db::ConnectionStringError).
DirectoryOutcome findServerRoles(PortalContext& context);

// The message that ends the program when the directory has no row.
void reportServerNotFound(PortalContext& context);

} // namespace zentrova::portal
