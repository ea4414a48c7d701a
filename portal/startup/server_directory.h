#pragma once

namespace zentrova::portal {

class PortalContext;

// Finds where the academy's data live and fills the six connection roles.
// The main service database's switch says whether they live there (every
// role is the main service connection) or on the server that the directory
// database names. When the directory has no such row the user is told and
// the program ends; the result is then false. Connection and statement
// failures are thrown (db::DbError, db::ConnectionStringError).
bool serverDirectoryLookup(PortalContext& context);

} // namespace zentrova::portal
