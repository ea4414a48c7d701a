#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace zentrova::test {

// A table for an Access file made for tests and the demo: text and integer
// columns only, no indexes.
struct JetTable {
    enum class Type { Text, Long };
    struct Column {
        QString name;
        Type type = Type::Text;
    };
    QString name;
    std::vector<Column> columns;
    std::vector<QVariantList> rows; // one value per column; an invalid QVariant is NULL
};

// The kinds of Access file the academy PCs hold: Jet 3 (Access 97), Jet 4
// (Access 2000-2003) and the Access 2007 format with the ACE header. Jet 3
// has no Unicode: its text is in the code page of the Windows that wrote it,
// here the Korean one (CP949), so it holds Korean but not every character.
enum class AccessFormat { Jet3, Jet4, Ace };

// The bytes of an Access file holding the tables, in the order given.
QByteArray accessFile(const std::vector<JetTable>& tables,
                      AccessFormat format = AccessFormat::Jet4);

// One byte of a file accessFile() wrote, changed as damage found at the
// academies leaves it: the row of the usage map named by the definition of
// its first table or of its catalog (pointing at a row the map page does not
// have), or the row count that the first table's definition records (one
// more than it has, as when rows were lost).
enum class AccessDamage { TableUsageMap, CatalogUsageMap, RowCount };
QByteArray damagedAccessFile(QByteArray file, AccessDamage damage,
                             AccessFormat format = AccessFormat::Jet4);

// Writes accessFile(tables, format) to path; throws std::runtime_error when
// it cannot.
void writeAccessFile(const QString& path, const std::vector<JetTable>& tables,
                     AccessFormat format = AccessFormat::Jet4);

} // namespace zentrova::test
