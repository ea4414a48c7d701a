#include "common/db/connection.h"

#include "common/core/bound_value.h"
#include "common/core/lasting_worker.h"
#include "common/core/secret_mask.h"
#include "common/db/connection_pool.h"
#include "common/db/odbc_handles.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace zentrova::db {

namespace {

QString errorText(const QString& role, const QString& server, const QString& message) {
    return QStringLiteral("%1 (%2): %3").arg(role, server, message);
}

} // namespace

DbError::DbError(const QString& role, const QString& server, const QString& message,
                 Outcome outcome, const QString& reason)
    : Error(FailureKind::Server, errorText(role, server, message)), role_(role), server_(server),
      message_(message), outcome_(outcome), reason_(reason) {}

namespace {

using odbc::fromWide;
using odbc::wide;

// Our own words plus the driver's diagnostics; the password is masked in
// all of it, and PWD=/Password= values in what the driver says.
QString errorMessage(const QString& what, const QString& driverText, const QString& password) {
    QString message = what;
    if (!driverText.isEmpty())
        message += QStringLiteral(": ") + maskSecrets(driverText, password);
    return hidePassword(message, password);
}

// The values bound to one statement; they must stay in place until it ends.
struct BoundValue {
    QString text; // holds the UTF-16 buffer
    SQLBIGINT integer = 0;
    double real = 0;
    SQLLEN indicator = 0;
};

DbError::Outcome outcomeOf(const odbc::Diagnostics& diag) {
    if (diag.timedOut)
        return DbError::Outcome::TimedOut;
    if (diag.communicationFailure)
        return DbError::Outcome::NotReached;
    return DbError::Outcome::Answered;
}

// A server that refused the login (28xxx) or the database (42xxx) answered;
// anything else at connect time means it was not reached.
DbError::Outcome connectFailureOutcome(const odbc::Diagnostics& diag) {
    if (diag.state.startsWith(QStringLiteral("28")) || diag.state.startsWith(QStringLiteral("42")))
        return DbError::Outcome::Answered;
    return DbError::Outcome::NotReached;
}

QString statementHead(const QString& sql) {
    QString head = sql.simplified();
    if (head.size() > 80)
        head = head.left(80) + QStringLiteral("...");
    return head;
}

// What one statement needs of its connection. A statement with a time
// limit runs on a thread of its own with a copy, so that the caller's wait
// ends at the limit whatever the driver does.
struct StatementRun {
    QString role;
    QString server; // ConnectionString::describe()
    QString password;
    Dialect dialect{Dialect::Kind::SqlServer};
    int queryTimeoutSeconds = 0;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool broken = false; // the connection is not to be reused

    [[noreturn]] void fail(const QString& what, SQLSMALLINT handleType, SQLHANDLE handle) {
        const odbc::Diagnostics diag = odbc::diagnostics(handleType, handle);
        if (diag.communicationFailure || diag.timedOut)
            broken = true; // a statement cut off by its limit may leave the line mid-answer
        throw DbError(role, server, errorMessage(what, diag.text, password), outcomeOf(diag),
                      hidePassword(diag.reason, password));
    }

    // Runs one statement, appending its rows to *rows when given, and reads
    // every result to its end; gives the changed row count of the first
    // result (or -1).
    long long run(const QString& sql, const Params& params, std::vector<Row>* rows);

private:
    void limitTime(SQLHSTMT stmt, const QString& head);
    void bindParameters(SQLHSTMT stmt, const Params& params, std::vector<BoundValue>& bound,
                        const QString& head);
    SQLRETURN bindOne(SQLHSTMT stmt, SQLUSMALLINT number, const Param& p, BoundValue& b) const;
    // False when a searched UPDATE or DELETE matched no row.
    bool executeDirect(SQLHSTMT stmt, const QString& sql, const QString& head);
    long long readResults(SQLHSTMT stmt, std::vector<Row>* rows, const QString& head);
    std::shared_ptr<const std::vector<QString>> columnNames(SQLHSTMT stmt, SQLSMALLINT columns,
                                                            const QString& head);
    void readRows(SQLHSTMT stmt, SQLSMALLINT columns, std::vector<Row>& rows, const QString& head);
};

// A statement on its own thread. When the caller stops waiting, the thread
// owns the physical connection and closes it once the driver lets go.
struct TimedStatement {
    StatementRun statement;
    QString sql;
    Params params;
    bool wantRows = false;
    std::vector<Row> rows;
    long long changed = 0;
    std::exception_ptr error;

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;

    // On a lasting thread: a thread that ends after a failed statement (whose
    // message went through Qt's regular expressions) runs per-thread clean-up
    // that the MinGW runtime of the Windows build cannot take.
    static void start(const std::shared_ptr<TimedStatement>& job) {
        runOnLastingThread([job] {
            try {
                job->changed =
                    job->statement.run(job->sql, job->params, job->wantRows ? &job->rows : nullptr);
            } catch (...) {
                job->error = std::current_exception();
            }
            std::unique_lock lock(job->mutex);
            job->done = true;
            if (job->abandoned) {
                lock.unlock();
                odbc::disconnectAndFree(job->statement.dbc);
                countStatementPastItsLimit(-1);
                return;
            }
            job->ended.notify_one();
        });
    }

    // False when the statement did not end in time; the thread then closes
    // the connection.
    bool waitUntilEnded(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, limit, [this] { return done; }))
            return true;
        abandoned = true;
        countStatementPastItsLimit(+1);
        return false;
    }
};

// The driver's own limit ends a statement first (with the driver's words);
// this margin on top lets it, and no more.
constexpr std::chrono::milliseconds kDeadlineMargin{500};

} // namespace

struct Connection::Impl {
    QString role;
    QString server; // ConnectionString::describe()
    QString password;
    QString odbcString;
    int keepSeconds = 0;
    int queryTimeoutSeconds = 0;
    // An Access file is read on this PC, not across a line: no server can
    // fall silent, and a long list may take its time.
    bool ownDeadline = true;
    SQLHDBC dbc = SQL_NULL_HDBC;
    Dialect dialect{Dialect::Kind::SqlServer};
    bool broken = false;
    bool inHeldStep = false;

    ~Impl() {
        if (!dbc)
            return;
        if (broken || inHeldStep)
            Pool::instance().drop(dbc);
        else
            Pool::instance().give(odbcString, dbc, dialect.kind(), keepSeconds);
    }

    [[noreturn]] void fail(const QString& what, SQLSMALLINT handleType, SQLHANDLE handle) {
        statementRun().fail(what, handleType, handle);
    }

    StatementRun statementRun() const {
        return StatementRun{role, server, password, dialect, queryTimeoutSeconds, dbc, false};
    }

    long long run(const QString& sql, const Params& params, std::vector<Row>* rows);

private:
    // Drivers wait for a silent server's answer to their cancel as long
    // again as the limit (FreeTDS), or longer: the caller does not.
    long long runWithDeadline(StatementRun statement, const QString& sql, const Params& params,
                              std::vector<Row>* rows);
};

namespace {

// A server that accepts the login and then never answers, or a lock held
// by another writer, must not hold the program for ever.
void StatementRun::limitTime(SQLHSTMT stmt, const QString& head) {
    if (queryTimeoutSeconds <= 0)
        return;
    if (odbc::setStatementNumber(stmt, SQL_ATTR_QUERY_TIMEOUT, SQLULEN(queryTimeoutSeconds)))
        return;
    // A driver without time limits (the Access driver) runs the statement
    // without one.
    const QString state = odbc::diagnostics(SQL_HANDLE_STMT, stmt).state;
    if (state == QLatin1String("IM001") || state == QLatin1String("HYC00"))
        return;
    fail(QStringLiteral("The time limit of \"%1\" could not be set").arg(head), SQL_HANDLE_STMT,
         stmt);
}

void StatementRun::bindParameters(SQLHSTMT stmt, const Params& params,
                                  std::vector<BoundValue>& bound, const QString& head) {
    bound.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        if (!SQL_SUCCEEDED(bindOne(stmt, SQLUSMALLINT(i + 1), params[i], bound[i])))
            fail(QStringLiteral("Parameter %1 of \"%2\" could not be bound").arg(i + 1).arg(head),
                 SQL_HANDLE_STMT, stmt);
}

SQLRETURN StatementRun::bindOne(SQLHSTMT stmt, SQLUSMALLINT number, const Param& p,
                                BoundValue& b) const {
    const BoundKind kind = boundKindOf(p);
    switch (kind) {
    case BoundKind::Integer:
        b.integer = p.toLongLong();
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                &b.integer, sizeof b.integer, &b.indicator);
    case BoundKind::Real:
        b.real = p.toDouble();
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                &b.real, sizeof b.real, &b.indicator);
    case BoundKind::DateTime:
        b.text = dialect.dateTimeText(boundDateTime(p));
        break;
    case BoundKind::Text:
        b.text = p.toString();
        break;
    case BoundKind::Null:
        break;
    }
    const SQLULEN chars = SQLULEN(b.text.size());
    const bool longText = chars > 4000;
    b.indicator = kind == BoundKind::Null ? SQL_NULL_DATA : SQLLEN(chars * sizeof(SQLWCHAR));
    return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR,
                            longText ? SQL_WLONGVARCHAR : SQL_WVARCHAR, longText ? chars : 4000, 0,
                            const_cast<SQLWCHAR*>(wide(b.text)),
                            SQLLEN((chars + 1) * sizeof(SQLWCHAR)), &b.indicator);
}

bool StatementRun::executeDirect(SQLHSTMT stmt, const QString& sql, const QString& head) {
    const std::u16string sqlText = sql.toStdU16String();
    const SQLRETURN rc = SQLExecDirectW(
        stmt, const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(sqlText.c_str())), SQL_NTS);
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc))
        fail(QStringLiteral("Statement failed: \"%1\"").arg(head), SQL_HANDLE_STMT, stmt);
    return true;
}

long long StatementRun::readResults(SQLHSTMT stmt, std::vector<Row>* rows, const QString& head) {
    long long changed = -1;
    bool first = true;
    bool rowsRead = rows == nullptr;
    for (;;) {
        SQLSMALLINT columns = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns)))
            fail(QStringLiteral("Statement failed: \"%1\"").arg(head), SQL_HANDLE_STMT, stmt);
        if (first) {
            SQLLEN count = -1;
            if (columns == 0 && SQL_SUCCEEDED(SQLRowCount(stmt, &count)))
                changed = count;
            first = false;
        }
        if (columns > 0 && !rowsRead) {
            rowsRead = true;
            readRows(stmt, columns, *rows, head);
        }
        // Every further result (row counts of triggers, later statements of a
        // batch) is read to its end: FreeTDS allows one active result only.
        const SQLRETURN rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            return changed;
        if (!SQL_SUCCEEDED(rc)) {
            // A driver without batches (MDBTools) lacks the call: one result only.
            const odbc::Diagnostics diag = odbc::diagnostics(SQL_HANDLE_STMT, stmt);
            if (diag.text.startsWith(QStringLiteral("[IM001]")))
                return changed;
            fail(QStringLiteral("Statement failed: \"%1\"").arg(head), SQL_HANDLE_STMT, stmt);
        }
    }
}

std::shared_ptr<const std::vector<QString>>
StatementRun::columnNames(SQLHSTMT stmt, SQLSMALLINT columns, const QString& head) {
    auto names = std::make_shared<std::vector<QString>>();
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[512];
        SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(stmt, SQLUSMALLINT(c), name,
                                           SQLSMALLINT(std::size(name)), &nameLength, &dataType,
                                           &size, &digits, &nullable)))
            fail(QStringLiteral("The columns of \"%1\" could not be read").arg(head),
                 SQL_HANDLE_STMT, stmt);
        names->push_back(
            fromWide(name, std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1)));
    }
    return names;
}

void StatementRun::readRows(SQLHSTMT stmt, SQLSMALLINT columns, std::vector<Row>& rows,
                            const QString& head) {
    const auto names = columnNames(stmt, columns, head);
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            return;
        if (!SQL_SUCCEEDED(rc))
            fail(QStringLiteral("Reading the rows of \"%1\" failed").arg(head), SQL_HANDLE_STMT,
                 stmt);
        std::vector<QVariant> values;
        values.reserve(size_t(columns));
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            bool isNull = false;
            QString value;
            if (!odbc::readText(stmt, SQLUSMALLINT(c), value, isNull))
                fail(QStringLiteral("Reading column %1 of \"%2\" failed").arg(c).arg(head),
                     SQL_HANDLE_STMT, stmt);
            values.push_back(isNull ? QVariant() : QVariant(value));
        }
        rows.emplace_back(names, std::move(values));
    }
}

long long StatementRun::run(const QString& sql, const Params& params, std::vector<Row>* rows) {
    const QString head = statementHead(sql);

    odbc::Statement stmt(dbc);
    if (!stmt.ok())
        fail(QStringLiteral("No statement could be started for \"%1\"").arg(head), SQL_HANDLE_DBC,
             dbc);
    limitTime(stmt, head);
    std::vector<BoundValue> bound;
    bindParameters(stmt, params, bound, head);
    if (!executeDirect(stmt, sql, head))
        return 0; // a searched UPDATE or DELETE that matched no row
    const long long changed = readResults(stmt, rows, head);
    stmt.close();
    return changed;
}

} // namespace

long long Connection::Impl::run(const QString& sql, const Params& params, std::vector<Row>* rows) {
    countStatement();
    if (!dbc)
        throw DbError(
            role, server,
            QStringLiteral("The connection was dropped after a statement ran out of time"),
            DbError::Outcome::NotReached);
    StatementRun statement = statementRun();
    if (queryTimeoutSeconds > 0 && ownDeadline)
        return runWithDeadline(std::move(statement), sql, params, rows);
    try {
        return statement.run(sql, params, rows);
    } catch (...) {
        broken = broken || statement.broken;
        throw;
    }
}

long long Connection::Impl::runWithDeadline(StatementRun statement, const QString& sql,
                                            const Params& params, std::vector<Row>* rows) {
    auto job = std::make_shared<TimedStatement>();
    job->statement = std::move(statement);
    job->sql = sql;
    job->params = params;
    job->wantRows = rows != nullptr;
    TimedStatement::start(job);
    if (!job->waitUntilEnded(std::chrono::seconds(queryTimeoutSeconds) + kDeadlineMargin)) {
        Pool::instance().forget(dbc); // the statement's thread closes it
        dbc = SQL_NULL_HDBC;
        throw DbError(role, server,
                      QStringLiteral("Statement \"%1\" got no answer within its time limit of "
                                     "%2 s; the connection was dropped")
                          .arg(statementHead(sql))
                          .arg(queryTimeoutSeconds),
                      DbError::Outcome::TimedOut);
    }
    broken = broken || job->statement.broken;
    if (job->error)
        std::rethrow_exception(job->error);
    if (rows)
        std::move(job->rows.begin(), job->rows.end(), std::back_inserter(*rows));
    return job->changed;
}

Connection Connection::open(const QString& role, const QString& connectionString,
                            const DriverSettings& driver) {
    const ConnectionString parsed = ConnectionString::parse(connectionString, role);
    countOpen();

    auto impl = std::make_unique<Impl>();
    impl->role = role;
    impl->server = hidePassword(parsed.describe(), parsed.password);
    impl->password = parsed.password;
    impl->odbcString = parsed.toOdbc(driver);
    impl->keepSeconds = driver.idleKeepSeconds;
    impl->queryTimeoutSeconds = driver.queryTimeoutSeconds;
    impl->ownDeadline = !parsed.isAccess();

    Pool& pool = Pool::instance();
    SQLHDBC dbc = SQL_NULL_HDBC;
    Dialect::Kind kind = Dialect::Kind::SqlServer;
    if (pool.take(impl->odbcString, dbc, kind)) {
        impl->dbc = dbc;
        impl->dialect = Dialect(kind);
        return Connection(std::move(impl));
    }

    SQLHENV env = SQL_NULL_HENV;
    try {
        env = pool.env();
    } catch (const std::runtime_error& e) {
        throw DbError(role, impl->server, QString::fromUtf8(e.what()),
                      DbError::Outcome::NotReached);
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        impl->fail(QStringLiteral("No connection handle could be allocated"), SQL_HANDLE_ENV, env);
    // Without its limit an unreachable server would hold the program for
    // the driver's own wait, which may be endless.
    if (driver.loginTimeoutSeconds > 0 &&
        !odbc::setConnectionNumber(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                                   SQLULEN(driver.loginTimeoutSeconds))) {
        const odbc::Diagnostics diag = odbc::diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DbError(role, impl->server,
                      errorMessage(QStringLiteral("The login time limit could not be set"),
                                   diag.text, impl->password),
                      DbError::Outcome::NotReached);
    }

    const std::u16string odbcText = impl->odbcString.toStdU16String();
    const SQLRETURN rc = SQLDriverConnectW(
        dbc, nullptr, const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(odbcText.c_str())),
        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        const odbc::Diagnostics diag = odbc::diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DbError(role, impl->server,
                      errorMessage(QStringLiteral("Could not connect"), diag.text, impl->password),
                      connectFailureOutcome(diag), hidePassword(diag.reason, impl->password));
    }
    countPhysicalConnection();
    pool.adopt(dbc);
    impl->dbc = dbc; // from here the Impl closes it
    impl->dialect = Dialect::forDbmsName(odbc::dbmsName(dbc));
    return Connection(std::move(impl));
}

Connection::Connection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

Connection::Impl& Connection::impl() const {
    if (!impl_)
        throw std::logic_error("A moved-from zentrova::db::Connection was used.");
    return *impl_;
}

Result Connection::query(const QString& sql, const Params& params) {
    Result result;
    impl().run(sql, params, &result.rows);
    return result;
}

long long Connection::execute(const QString& sql, const Params& params) {
    return impl().run(sql, params, nullptr);
}

const Dialect& Connection::dialect() const {
    return impl().dialect;
}

const QString& Connection::role() const {
    return impl().role;
}

QString Connection::server() const {
    return impl().server;
}

HeldStep::HeldStep(Connection& connection) : connection_(connection) {
    connection_.execute(connection_.dialect().beginHeldStep());
    connection_.impl().inHeldStep = true;
}

HeldStep::~HeldStep() {
    if (!open_)
        return;
    try {
        connection_.execute(connection_.dialect().rollbackStep());
        connection_.impl().inHeldStep = false;
    } catch (const std::exception&) {
        connection_.impl().broken = true; // the step stays open: the connection is dropped
    }
}

void HeldStep::commit() {
    connection_.execute(connection_.dialect().commitStep());
    connection_.impl().inHeldStep = false;
    open_ = false;
}

void Connection::closeIdleConnections() {
    Pool::instance().closeAll(false);
}

void Connection::closeAllBeforeEnd() {
    Pool::instance().closeAll(true);
}

} // namespace zentrova::db
