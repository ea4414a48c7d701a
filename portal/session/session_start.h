#pragma once

namespace zentrova::db {
class Connection;
class Row;
} // namespace zentrova::db

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::session {

// The parts of a login that write to the academy's data, run on the open
// KestraKorea connection of the login.

// CurrentDate becomes the server's date (the day, without a time); at
// exactly midnight it keeps its earlier value.
void takeServerDate(PortalContext& context, db::Connection& korea);

// Creates the academy's study-record and monitoring tables when its flags
// say they are missing, and sets the flags. True when old rows are to be
// purged at this login (the monitoring table existed already).
bool prepareAcademyTables(PortalContext& context, db::Connection& korea, const db::Row& academy);

// Deletes the student's monitoring and activity rows dated ten days or more
// before the server's date.
void purgeOldRows(PortalContext& context, db::Connection& korea);

enum class SeatOutcome { Held, ProgramEnded };

// Ties the user to this PC through the session row. When another PC holds
// it, the user may take it over; either way the program then ends.
SeatOutcome claimSessionRow(PortalContext& context, db::Connection& korea);

} // namespace zentrova::portal::session
