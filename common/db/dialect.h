#pragma once

#include <QDateTime>
#include <QString>

namespace zentrova::db {

// The few statements whose text differs between SQL Server and the
// embedded SQLite server. Every other statement is one text for both.
class Dialect {
public:
    enum class Kind { SqlServer, Sqlite };

    explicit Dialect(Kind kind) : kind_(kind) {}
    // Chosen from the DBMS name the driver reports ("Microsoft SQL Server", "SQLite").
    static Dialect forDbmsName(const QString& dbmsName);

    Kind kind() const { return kind_; }

    // The table in the schema of the database's owner, as statements that
    // must not reach another user's table of that name write it.
    QString ownersTable(const QString& table) const;
    // An expression for the server's current local date and time.
    QString serverNow() const;
    // An expression for the server's product and version, as support reads it.
    QString serverVersion() const;
    // A "create table" written for SQL Server, as the server accepts it: on
    // SQLite "int identity not null primary key" becomes the row-id column.
    QString tableDefinition(const QString& sqlServerDdl) const;
    // Deletes only the first row of table that matches the condition (which
    // may hold ? parameters).
    QString deleteFirst(const QString& table, const QString& condition) const;
    // The text a date-time parameter is bound as: SQLite keeps dates as
    // "yyyy-MM-dd HH:mm:ss" text; SQL Server reads "yyyyMMdd HH:mm:ss" the same
    // way under every language setting.
    QString dateTimeText(const QDateTime& value) const;

    // A step no other connection can split: its reads are held until it
    // ends. SQLite takes the write lock at once (a later one could fail
    // where it should wait); SQL Server begins a transaction whose reads
    // name heldForUpdate.
    QString beginHeldStep() const;
    QString commitStep() const;
    QString rollbackStep() const;
    // The table as a held step reads it: rows read, and rows another
    // connection would add under the same condition, wait for the step.
    QString heldForUpdate(const QString& table) const;

private:
    Kind kind_;
};

} // namespace zentrova::db
