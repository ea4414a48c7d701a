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

// What the server's clock gave: its date (taken even when CurrentDate kept
// its value at exactly midnight), no 'Current' row, or no date in it.
enum class ServerDate { Taken, NoRow, NoValue };

// CurrentDate becomes the server's date (the day, without a time); at
// exactly midnight, and without a server date, it keeps its earlier value.
[[nodiscard]] ServerDate takeServerDate(PortalContext& context, db::Connection& korea);

// Creates the academy's study-record and monitoring tables when its flags
// say they are missing, and sets the flags. True when old rows are to be
// purged at this login (the monitoring table existed already).
bool prepareAcademyTables(PortalContext& context, db::Connection& korea, const db::Row& academy);

// Deletes the student's monitoring and activity rows dated ten days or more
// before the server's date. Without a server date CurrentDate is still the
// PC's own clock, which may run ahead, so nothing is deleted and the log
// says why.
void purgeOldRows(PortalContext& context, db::Connection& korea, ServerDate serverDate);

enum class SeatOutcome { Held, ProgramEnded };

// Ties the user to this PC through the session row. When another PC holds
// it, the user may take it over; either way the program then ends.
SeatOutcome claimSessionRow(PortalContext& context, db::Connection& korea);

} // namespace zentrova::portal::session
