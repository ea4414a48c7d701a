#pragma once

#include "common/core/failure.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace zentrova::localdb {

// A local database file that is missing, empty, not a database, damaged, or
// a table or field that is not in it. The text names the file.
class LocalDbError : public Error {
public:
    explicit LocalDbError(const QString& detail) : Error(FailureKind::LocalFile, detail) {}
};

class RowSet;
class Backend;
class TableRows;

// One local database file (version files, update lists, FTP work lists),
// opened by what its header says it is: SQLite, which the programs write
// themselves, or Access (Jet 3, Jet 4 or ACE), which the course installers
// and the program that fills the FTP lists write. The file is closed when
// the last object made from it goes.
class LocalDatabase {
public:
    enum class Format { Sqlite, Access };

    // Opens an existing, non-empty database file.
    static LocalDatabase open(const QString& hostPath);
    // The same, for a file that is only read (a program's version file).
    static LocalDatabase openReadOnly(const QString& hostPath);
    // Files opened only to be read, each or why it could not be; the table
    // of every Access file among them is read at once, with one start of the
    // Access reader for all.
    using Opened = std::variant<LocalDatabase, LocalDbError>;
    static std::vector<Opened> openAllReadOnly(const QStringList& hostPaths, const QString& table);
    // Opens the file, creating an empty SQLite database when it does not exist.
    static LocalDatabase create(const QString& hostPath);

    LocalDatabase(LocalDatabase&&) noexcept;
    LocalDatabase& operator=(LocalDatabase&&) noexcept;
    ~LocalDatabase();

    Format format() const;
    // False where the file can only be read (an Access file where no Access
    // driver is registered, or one opened to be read): every change then
    // throws LocalDbError.
    bool canChange() const;

    // Runs statements without rows (table definitions, the demo's seeds).
    void exec(const QString& sql);
    // A table as an updatable row set in stored order.
    RowSet table(const QString& name);
    bool hasTable(const QString& name);

    // All changes between begin and commit land together or not at all; a
    // transaction still open when the database closes is rolled back. An
    // Access file has no transactions here: each change lands at once.
    void begin();
    void commit();
    void rollback();

    // For a work list that removes each row as soon as its item is done:
    // commits no longer wait for the disk (a write-ahead journal), so a row
    // can leave the list at once; a power cut may undo the last removals but
    // never damages the file. The file's own journal mode is put back when
    // the database closes, if no one else has it open then.
    void preferQuickCommits();

    const QString& path() const { return path_; }

private:
    LocalDatabase(std::shared_ptr<Backend> backend, Format format, QString path);
    static LocalDatabase openExisting(const QString& hostPath, bool readOnly);
    std::shared_ptr<Backend> backend_;
    Format format_;
    QString path_;
};

// The rows of one table in stored order, with a current row: first, last,
// next, move by a count, count, field by name (any letter case), and add,
// change or delete rows.
class RowSet {
public:
    int count() const;
    bool isEmpty() const { return count() == 0; }
    // Past the last row (also true for an empty set).
    bool eof() const { return position_ >= count(); }
    bool bof() const { return position_ < 0; }

    void moveFirst() { moveTo(0); }
    void moveLast() { moveTo(count() - 1); }
    void moveNext() { moveTo(position_ + 1); }
    // Moves count rows from the current one (negative moves back).
    void move(int count) { moveTo(position_ + count); }

    bool hasField(const QString& name) const;
    // The current row's value of a field; a NULL is an invalid QVariant.
    QVariant field(const QString& name) const;
    // The same as text, NULL giving the empty text.
    QString text(const QString& name) const;

    // Appends a row with the given fields and makes it the current one.
    void addNew(const QVariantMap& values);
    // Changes fields of the current row.
    void update(const QVariantMap& values);
    // Deletes the current row; the next row becomes current.
    void deleteCurrent();
    // Deletes every row of the table.
    void deleteAll();

private:
    friend class LocalDatabase;
    RowSet(std::shared_ptr<TableRows> rows, QString table, QString path);
    void moveTo(int position);
    int currentRow() const;
    // The column's own spelling; a name the table lacks throws.
    QString columnName(const QString& name) const;
    QVariantMap withColumnNames(const QVariantMap& values) const;

    std::shared_ptr<TableRows> rows_;
    QString table_;
    QString path_;
    int position_ = 0;
};

} // namespace zentrova::localdb
