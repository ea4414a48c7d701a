#include "common/db/connection_pool.h"

#include "common/db/connection.h"

#include <atomic>

namespace zentrova::db {

namespace {

std::atomic<long long> statPhysical{0};
std::atomic<long long> statOpens{0};
std::atomic<long long> statStatements{0};
std::atomic<long long> statPastTheirLimit{0};

} // namespace

void countPhysicalConnection() {
    ++statPhysical;
}

void countOpen() {
    ++statOpens;
}

void countStatement() {
    ++statStatements;
}

void countStatementPastItsLimit(int change) {
    statPastTheirLimit += change;
}

Stats stats() {
    Stats s;
    s.physicalConnections = statPhysical.load();
    s.opens = statOpens.load();
    s.statements = statStatements.load();
    s.statementsPastTheirLimit = statPastTheirLimit.load();
    return s;
}

void resetStats() {
    statPhysical = 0;
    statOpens = 0;
    statStatements = 0;
}

namespace {

// Closes the kept connections when the process ends (logging out of a SQL
// Server politely). Runs before the drivers are unloaded; later returns are
// closed at once.
struct PoolCloser {
    ~PoolCloser() { Pool::instance().shutDown(); }
} poolCloser;

} // namespace

} // namespace zentrova::db
