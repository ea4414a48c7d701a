#pragma once

// Private to common/localdb: what each file format provides behind
// LocalDatabase and RowSet.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace zentrova::localdb {

[[noreturn]] void fail(const QString& path, const QString& what);

// The rows of one table; row numbers count from 0 in stored order and shift
// down after a removal.
class TableRows {
public:
    virtual ~TableRows() = default;
    virtual int count() const = 0;
    // Column names as the file spells them; empty when the format cannot
    // tell for a table without rows.
    virtual const std::vector<QString>& columns() const = 0;
    virtual QVariant value(int row, const QString& column) const = 0;
    virtual void add(const QVariantMap& values) = 0;
    virtual void update(int row, const QVariantMap& values) = 0;
    virtual void remove(int row) = 0;
    virtual void removeAll() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool canChange() const = 0;
    virtual void exec(const QString& sql) = 0;
    virtual bool hasTable(const QString& name) = 0;
    // The table's rows; throws LocalDbError when it cannot be read.
    virtual std::shared_ptr<TableRows> rows(const QString& table) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Commits that need not wait for the disk, where the format allows it.
    virtual void preferQuickCommits() {}
};

enum class SqliteOpen { ReadWrite, ReadOnly, Create };
std::shared_ptr<Backend> openSqlite(const QString& path, SqliteOpen how);
// An Access file is read by the Access reader; a file opened to be changed
// is changed through an Access ODBC driver, where the system has one.
std::shared_ptr<Backend> openAccess(const QString& path, bool readOnly);
// Reads the table of every Access file among the backends with one start of
// the Access reader; the others are left as they are.
void preloadAccessTable(const std::vector<std::shared_ptr<Backend>>& backends,
                        const QString& table);

// One table of one Access file, as the Access reader gives it.
struct TableRequest {
    QString path;
    QString table;
};
struct TableRead {
    enum class Kind { Rows, NoTable, Damaged };
    Kind kind = Kind::Damaged;
    std::vector<QString> columns;
    std::vector<QVariantMap> rows;
    QString problem; // why it is damaged
};
// One read per request, in order; a file the reader cannot read, or that
// ends, hangs or garbles the reader, reads as damaged.
std::vector<TableRead> readAccessTables(const std::vector<TableRequest>& requests);

} // namespace zentrova::localdb
