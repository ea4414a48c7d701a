#pragma once

#include "common/core/failure.h"
#include "common/db/connection_string.h"
#include "common/db/dialect.h"
#include "common/db/row.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zentrova::db {

// A failed connect or statement. The text names the role and the server
// (never the password) and carries the driver's message.
class DbError : public Error {
public:
    // How far the operation got: what the user can act on.
    enum class Outcome {
        NotReached, // no connection, a missing server file, a connection lost on the way
        TimedOut,   // the statement's time limit ran out (a silent server, a held lock)
        Answered,   // the server answered with an error
    };

    // `reason` is the server's own short text (for Answered), shown to the
    // user; `message` is the whole story for the log.
    DbError(const QString& role, const QString& server, const QString& message,
            Outcome outcome = Outcome::Answered, const QString& reason = {});
    const QString& role() const { return role_; }
    const QString& server() const { return server_; }
    const QString& driverMessage() const { return message_; }
    Outcome outcome() const { return outcome_; }
    const QString& reason() const { return reason_; }

private:
    QString role_;
    QString server_;
    QString message_;
    Outcome outcome_;
    QString reason_;
};

// A value bound to a "?" of a statement: text (sent as UTF-16), an integer
// or bool (SQL_C_SBIGINT), a double, a date-time or date (sent in the
// dialect's text form), or NULL (an invalid QVariant; a null QString is the
// empty text).
using Param = QVariant;
using Params = std::vector<Param>;

// Counters for measuring what a flow costs on the server.
struct Stats {
    long long physicalConnections = 0; // real logins to a server
    long long opens = 0;               // Connection::open calls
    long long statements = 0;
    // Statements whose caller stopped waiting at their time limit and whose
    // threads are still inside the driver.
    long long statementsPastTheirLimit = 0;
};
Stats stats();
void resetStats();

// An open connection of one role. Opening one per operation is cheap: the
// physical connection underneath is kept for the next open of the same
// string, because a login to SQL Server over the internet costs several
// round trips. Up to two idle physical connections per ODBC string are kept
// (a connection may be opened inside another of the same string), each for
// DriverSettings::idleKeepSeconds; one that failed with a communication
// error (SQLSTATE 08xxx) is closed instead. Every statement's results are
// read to their end and its cursor closed before the call returns, so a
// Connection never holds an open cursor. Not for use from two threads at
// once; the pool itself is thread-safe.
class Connection {
public:
    // Throws ConnectionStringError for a malformed string and DbError when
    // the server cannot be reached.
    static Connection open(const QString& role, const QString& connectionString,
                           const DriverSettings& driver);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    // Throws DbError naming the role, the server and the statement's first
    // 80 characters (never the parameter values).
    Result query(const QString& sql, const Params& params = {});
    // A statement without rows; gives the number of rows it changed (0 when
    // none matched, -1 when the driver does not say).
    long long execute(const QString& sql, const Params& params = {});

    const Dialect& dialect() const;
    const QString& role() const;
    QString server() const;

    // Drops every kept physical connection (tests use it between cases).
    static void closeIdleConnections();
    // Logs out of every physical connection, idle or in use, and keeps no
    // more: the program is about to end without running destructors.
    static void closeAllBeforeEnd();

private:
    friend class HeldStep;
    struct Impl;
    explicit Connection(std::unique_ptr<Impl> impl);
    Impl& impl() const;
    std::unique_ptr<Impl> impl_;
};

// Statements on one connection that no other connection can split (a check
// and the insert it decides). Begun by the constructor; a step that is not
// committed is rolled back when it goes out of scope, and a connection that
// cannot even roll back is not reused.
class HeldStep {
public:
    explicit HeldStep(Connection& connection);
    HeldStep(const HeldStep&) = delete;
    HeldStep& operator=(const HeldStep&) = delete;
    ~HeldStep();

    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace zentrova::db
