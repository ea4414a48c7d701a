#include "common/access_writer/access_writer.h"

#include <QFile>
#include <QStringEncoder>
#include <QtEndian>
#include <array>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#endif

// What an Access file written here holds, and the facts of the format it
// rests on. Jet 4 and the ACE format lay a file out alike; Jet 3 differs in
// the page size, in the width of the numbers inside a row and in its text.
// - The file is a run of pages, 2048 bytes in Jet 3 and 4096 bytes after it;
//   numbers are little-endian. The first byte of a page says its kind: 0 the
//   file header, 1 rows, 2 a table definition.
// - Page 0: the engine's name at byte 4 ("Standard Jet DB", or "Standard ACE
//   DB" from Access 2007 on) and the format code at 0x14 (0 Jet 3, 1 Jet 4,
//   2 Access 2007). The 126 (Jet 3) or 128 bytes from 0x18 are scrambled with
//   RC4 under the fixed key 0x6b39dac7; they hold the page key at 0x3e, which
//   must read as zero (pages in clear), so we store the bare key stream.
// - Page 2 defines the catalog table MSysObjects; each of its rows names one
//   object: Id (the page of a table's definition), Name, Type (1 = table) and
//   Flags (0x80000002 = a system table).
// - A definition page: kind 2, then at 2 the free space (Jet 4) or the
//   letters "VC" (Jet 3); from byte 8 the definition's length, in Jet 4 the
//   tag 1625, then the row count (12 in Jet 3, 16 in Jet 4). The kind of table
//   (0x4e user, 0x53 system) comes at 20 (Jet 3) or 40, and after it the
//   column counts (+1, +3, +5), index counts (+7, +11, zero here) and at +15
//   and +19 pointers to the rows holding the table's page maps. A pointer is
//   page << 8 | row. Then one block per column, 18 bytes in Jet 3 (type,
//   number, place among the variable columns, id, sort order, code page,
//   flags, place among the fixed columns, length) and 25 in Jet 4 (the same
//   with the tag after the type and no code page), then each column's name
//   (its length in one byte and code-page text in Jet 3, in two bytes and
//   UTF-16 in Jet 4), then 0xffff closing the list of variable-column maps.
// - A page map: kind 0, the first page it covers, then a bitmap of 128 (Jet 3)
//   or 64 bytes, one bit a page from the lowest bit. All maps are rows of page 1.
// - A row page: kind 1, the free space at 2, the page of its table's
//   definition at 4, the row count at 8 (Jet 3) or 12, then one two-byte start
//   offset per row; rows are laid from the end of the page towards the front,
//   the first row last.
// - A row: the number of columns, the fixed columns at their places, the
//   non-NULL variable columns one after another, then the end of the data, the
//   start of each variable column (last first), their count, and one bit a
//   column saying "not NULL". These numbers take two bytes in Jet 4 and one in
//   Jet 3, whose rows of 256 bytes or more need a jump table we do not write.
// - Text: UTF-16 without compression in Jet 4; in Jet 3 the bytes of the
//   writer's code page (Korean Windows: CP949), which the file does not name.
namespace zentrova::access_writer {
namespace {

constexpr quint32 kStructureTag = 1625;
constexpr int kCatalogPage = 2;
constexpr int kMapPage = 1;

struct Facts {
    int pageSize;
    bool wide; // the Jet 4 layout
    QByteArray engine;
    quint8 code;
    int scrambledBytes;
    int mapBytes;

    int rowPageHeader() const { return wide ? 14 : 10; }
    int rowCountAt() const { return wide ? 12 : 8; }
    int tableRowsAt() const { return wide ? 16 : 12; }
    int tableKindAt() const { return wide ? 40 : 20; }
    int columnBlock() const { return wide ? 25 : 18; }
    int textLength() const { return wide ? 510 : 255; } // 255 characters
    int rowNumberBytes() const { return wide ? 2 : 1; }
};

Facts factsOf(AccessFormat format) {
    switch (format) {
    case AccessFormat::Jet3:
        return {2048, false, "Standard Jet DB", 0, 126, 128};
    case AccessFormat::Jet4:
        break;
    case AccessFormat::Ace:
        return {4096, true, "Standard ACE DB", 2, 128, 64};
    }
    return {4096, true, "Standard Jet DB", 1, 128, 64};
}

enum class ColumnType : quint8 { Int = 0x03, Long = 0x04, Text = 0x0a, LongBinary = 0x0b };

struct ColumnLayout {
    QString name;
    ColumnType type;
    int number = 0;
    int fixedOffset = 0; // fixed columns only
    int varIndex = 0;    // variable columns only
    bool fixed() const { return type == ColumnType::Int || type == ColumnType::Long; }
    int length(const Facts& facts) const {
        switch (type) {
        case ColumnType::Int:
            return 2;
        case ColumnType::Long:
            return 4;
        case ColumnType::Text:
            return facts.textLength();
        case ColumnType::LongBinary:
            break;
        }
        return 0; // kept on pages of its own; always NULL here
    }
};

struct TableLayout {
    QString name;
    bool system = false;
    std::vector<ColumnLayout> columns;
    int fixedBytes = 0;
    int varColumns = 0;
};

void put16(QByteArray& bytes, int at, quint32 value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

void put32(QByteArray& bytes, int at, quint32 value) {
    put16(bytes, at, value & 0xffff);
    put16(bytes, at + 2, value >> 16);
}

void appendNumber(QByteArray& bytes, quint32 value, int width) {
    if (width == 1 && value > 0xff)
        throw std::runtime_error("Jet file: a number too large for one byte");
    bytes.append(width, '\0');
    if (width == 1)
        bytes[bytes.size() - 1] = static_cast<char>(value);
    else
        put16(bytes, static_cast<int>(bytes.size()) - 2, value);
}

// Jet 3 keeps text in the code page of the Windows that wrote it: Korean
// (949) at the academies. Qt's converter has it where Qt has ICU, which its
// Windows build does not; Windows itself has every code page.
QByteArray inKoreanCodePage(const QString& text) {
#ifdef _WIN32
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(949, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), nullptr,
                                         0, nullptr, &lost);
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(949, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), bytes.data(), size,
                        nullptr, nullptr);
#else
    QStringEncoder korean("CP949");
    if (!korean.isValid())
        throw std::runtime_error("Jet 3 file: this Qt cannot write the Korean code page");
    const QByteArray bytes = korean.encode(text);
    const bool lost = korean.hasError();
#endif
    if (lost)
        throw std::runtime_error("Jet 3 file: text the Korean code page cannot hold");
    return bytes;
}

// Text as the format stores it.
QByteArray encodeText(const Facts& facts, const QString& text) {
    if (facts.wide) {
        QByteArray bytes;
        for (const QChar c : text)
            appendNumber(bytes, c.unicode(), 2);
        return bytes;
    }
    return inKoreanCodePage(text);
}

QByteArray rc4Stream(const std::array<quint8, 4>& key, int length) {
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[static_cast<size_t>(i)] = static_cast<quint8>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[static_cast<size_t>(i)] + key[static_cast<size_t>(i) % key.size()]) & 0xff;
        std::swap(s[static_cast<size_t>(i)], s[static_cast<size_t>(j)]);
    }
    QByteArray out(length, '\0');
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[static_cast<size_t>(i)]) & 0xff;
        std::swap(s[static_cast<size_t>(i)], s[static_cast<size_t>(j)]);
        out[n] =
            static_cast<char>(s[(s[static_cast<size_t>(i)] + s[static_cast<size_t>(j)]) & 0xff]);
    }
    return out;
}

QByteArray headerPage(const Facts& facts) {
    QByteArray page(facts.pageSize, '\0');
    page[1] = 1;
    page.replace(4, facts.engine.size(), facts.engine);
    page[0x14] = static_cast<char>(facts.code);
    page.replace(0x18, facts.scrambledBytes,
                 rc4Stream({0xc7, 0xda, 0x39, 0x6b}, facts.scrambledBytes));
    return page;
}

TableLayout layoutOf(const QString& name, bool system,
                     const std::vector<std::pair<QString, ColumnType>>& columns,
                     const Facts& facts) {
    TableLayout table{name, system, {}, 0, 0};
    for (const auto& [columnName, type] : columns) {
        ColumnLayout column{columnName, type, static_cast<int>(table.columns.size())};
        if (column.fixed()) {
            column.fixedOffset = table.fixedBytes;
            table.fixedBytes += column.length(facts);
        } else {
            column.varIndex = table.varColumns++;
        }
        table.columns.push_back(column);
    }
    return table;
}

QByteArray fixedValue(const ColumnLayout& column, const QVariant& value) {
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    const qlonglong limit = column.type == ColumnType::Int ? 0x8000 : 0x80000000LL;
    if (!ok || number < -limit || number >= limit)
        throw std::runtime_error("Jet file: not an integer for column " +
                                 column.name.toStdString());
    QByteArray bytes(column.type == ColumnType::Int ? 2 : 4, '\0');
    if (column.type == ColumnType::Int)
        put16(bytes, 0, static_cast<quint32>(number));
    else
        put32(bytes, 0, static_cast<quint32>(number));
    return bytes;
}

QByteArray encodeRow(const TableLayout& table, const QVariantList& values, const Facts& facts) {
    if (values.size() != static_cast<qsizetype>(table.columns.size()))
        throw std::runtime_error("Jet file: row of " + table.name.toStdString() +
                                 " has the wrong number of values");
    const int width = facts.rowNumberBytes();
    QByteArray row;
    appendNumber(row, static_cast<quint32>(table.columns.size()), width);
    row.append(table.fixedBytes, '\0');
    QByteArray nullMask((static_cast<int>(table.columns.size()) + 7) / 8, '\0');
    std::vector<int> varStarts;
    for (const ColumnLayout& column : table.columns) {
        const QVariant& value = values[column.number];
        const bool present = value.isValid() && !value.isNull();
        if (present)
            nullMask[column.number / 8] =
                static_cast<char>(nullMask[column.number / 8] | (1 << (column.number % 8)));
        if (column.fixed()) {
            if (present)
                row.replace(width + column.fixedOffset, column.length(facts),
                            fixedValue(column, value));
            continue;
        }
        varStarts.push_back(static_cast<int>(row.size()));
        if (present && column.type == ColumnType::LongBinary)
            throw std::runtime_error("Jet file: long binary values are not written");
        if (present) {
            const QByteArray text = encodeText(facts, value.toString());
            if (text.size() > column.length(facts))
                throw std::runtime_error("Jet file: text longer than its column holds");
            row.append(text);
        }
    }
    if (table.varColumns > 0) {
        appendNumber(row, static_cast<quint32>(row.size()), width); // end of the data
        for (auto it = varStarts.rbegin(); it != varStarts.rend(); ++it)
            appendNumber(row, static_cast<quint32>(*it), width);
        appendNumber(row, static_cast<quint32>(table.varColumns), width);
    }
    row.append(nullMask);
    if (!facts.wide && row.size() > 255)
        throw std::runtime_error("Jet 3 file: rows of 256 bytes or more are not written");
    return row;
}

// Rows laid on a page from its end; the page of the table's definition is
// filled in once known.
QByteArray rowPage(const std::vector<QByteArray>& rows, quint32 definitionPage,
                   const Facts& facts) {
    QByteArray page(facts.pageSize, '\0');
    page[0] = 1;
    page[1] = 1;
    put32(page, 4, definitionPage);
    put16(page, facts.rowCountAt(), static_cast<quint32>(rows.size()));
    int end = facts.pageSize;
    for (size_t i = 0; i < rows.size(); ++i) {
        end -= static_cast<int>(rows[i].size());
        page.replace(end, rows[i].size(), rows[i]);
        put16(page, facts.rowPageHeader() + static_cast<int>(i) * 2, static_cast<quint32>(end));
    }
    put16(page, 2,
          static_cast<quint32>(end - facts.rowPageHeader() - static_cast<int>(rows.size()) * 2));
    return page;
}

// The rows cut into page-sized groups, in stored order.
std::vector<std::vector<QByteArray>> groupIntoPages(const std::vector<QByteArray>& rows,
                                                    const Facts& facts) {
    const int room = facts.pageSize - facts.rowPageHeader();
    std::vector<std::vector<QByteArray>> pages(1);
    int free = room;
    for (const QByteArray& row : rows) {
        const int need = static_cast<int>(row.size()) + 2;
        if (need > room)
            throw std::runtime_error("Jet file: row too long for a page");
        if (need > free) {
            pages.emplace_back();
            free = room;
        }
        pages.back().push_back(row);
        free -= need;
    }
    if (pages.back().empty())
        pages.pop_back();
    return pages;
}

QByteArray pageMap(const std::vector<int>& pages, const Facts& facts) {
    QByteArray map(5 + facts.mapBytes, '\0');
    for (const int page : pages) {
        if (page >= facts.mapBytes * 8)
            throw std::runtime_error("Jet file: too large for a one-row page map");
        map[5 + page / 8] = static_cast<char>(map[5 + page / 8] | (1 << (page % 8)));
    }
    return map;
}

// One column's block in a table definition.
void putColumn(QByteArray& page, int at, const ColumnLayout& column, const Facts& facts) {
    page[at] = static_cast<char>(column.type);
    const int flags = column.fixed() ? 0x03 : 0x02;
    if (facts.wide) {
        put32(page, at + 1, kStructureTag);
        put16(page, at + 5, static_cast<quint32>(column.number));
        put16(page, at + 7, static_cast<quint32>(column.varIndex));
        put16(page, at + 9, static_cast<quint32>(column.number));
        if (!column.fixed())
            put16(page, at + 11, 0x409);
        page[at + 15] = static_cast<char>(flags);
        put16(page, at + 21, static_cast<quint32>(column.fixedOffset));
        put16(page, at + 23, static_cast<quint32>(column.length(facts)));
        return;
    }
    put16(page, at + 1, static_cast<quint32>(column.number));
    put16(page, at + 3, static_cast<quint32>(column.varIndex));
    put16(page, at + 5, static_cast<quint32>(column.number));
    if (!column.fixed()) {
        put16(page, at + 9, 0x409);
        put16(page, at + 11, 949); // the Korean code page
    }
    page[at + 13] = static_cast<char>(flags);
    put16(page, at + 14, static_cast<quint32>(column.fixedOffset));
    put16(page, at + 16, static_cast<quint32>(column.length(facts)));
}

QByteArray definitionPage(const TableLayout& table, int rowCount, int mapRow, const Facts& facts) {
    QByteArray page(facts.pageSize, '\0');
    page[0] = 2;
    page[1] = 1;
    if (facts.wide) {
        put32(page, 12, kStructureTag);
    } else {
        page[2] = 'V';
        page[3] = 'C';
    }
    put32(page, facts.tableRowsAt(), static_cast<quint32>(rowCount));
    const int kind = facts.tableKindAt();
    page[kind] = table.system ? 0x53 : 0x4e;
    const auto columns = static_cast<quint32>(table.columns.size());
    put16(page, kind + 1, columns);
    put16(page, kind + 3, static_cast<quint32>(table.varColumns));
    put16(page, kind + 5, columns);
    put32(page, kind + 15, (kMapPage << 8) | static_cast<quint32>(mapRow));
    put32(page, kind + 19, (kMapPage << 8) | static_cast<quint32>(mapRow + 1));
    int at = kind + 23;
    for (const ColumnLayout& column : table.columns) {
        putColumn(page, at, column, facts);
        at += facts.columnBlock();
    }
    for (const ColumnLayout& column : table.columns) {
        QByteArray name;
        const QByteArray text = encodeText(facts, column.name);
        appendNumber(name, static_cast<quint32>(text.size()), facts.rowNumberBytes());
        name.append(text);
        page.replace(at, name.size(), name);
        at += static_cast<int>(name.size());
    }
    put16(page, at, 0xffff);
    at += 2;
    if (at > facts.pageSize)
        throw std::runtime_error("Jet file: table definition longer than a page");
    if (facts.wide)
        put16(page, 2, static_cast<quint32>(facts.pageSize - at - 8));
    put32(page, 8, static_cast<quint32>(at - 8));
    return page;
}

struct PlacedTable {
    TableLayout layout;
    std::vector<std::vector<QByteArray>> rowPages;
    int rowCount = 0;
    int definition = 0;
    std::vector<int> dataPages;
};

PlacedTable place(TableLayout layout, const std::vector<QVariantList>& rows, int definition,
                  int& nextPage, const Facts& facts) {
    std::vector<QByteArray> encoded;
    for (const QVariantList& row : rows)
        encoded.push_back(encodeRow(layout, row, facts));
    PlacedTable placed{std::move(layout),
                       groupIntoPages(encoded, facts),
                       static_cast<int>(rows.size()),
                       definition,
                       {}};
    for (size_t i = 0; i < placed.rowPages.size(); ++i)
        placed.dataPages.push_back(nextPage++);
    return placed;
}

void writePages(QByteArray& file, const PlacedTable& table, int mapRow, const Facts& facts) {
    file.replace(table.definition * facts.pageSize, facts.pageSize,
                 definitionPage(table.layout, table.rowCount, mapRow, facts));
    for (size_t i = 0; i < table.rowPages.size(); ++i)
        file.replace(table.dataPages[i] * facts.pageSize, facts.pageSize,
                     rowPage(table.rowPages[i], static_cast<quint32>(table.definition), facts));
}

constexpr int kFirstTablePage = 3;

} // namespace

QByteArray damagedAccessFile(QByteArray file, AccessDamage damage, AccessFormat format) {
    const Facts facts = factsOf(format);
    const int definition = damage == AccessDamage::CatalogUsageMap ? kCatalogPage : kFirstTablePage;
    const int at = definition * facts.pageSize;
    if (file.size() < at + facts.pageSize)
        throw std::runtime_error("Jet file: too short to damage");
    switch (damage) {
    case AccessDamage::TableUsageMap:
    case AccessDamage::CatalogUsageMap:
        file[at + facts.tableKindAt() + 15] = '\xff';
        break;
    case AccessDamage::RowCount: {
        const int count = at + facts.tableRowsAt();
        put32(file, count, qFromLittleEndian<quint32>(file.constData() + count) + 1);
        break;
    }
    }
    return file;
}

QByteArray accessFile(const std::vector<JetTable>& tables, AccessFormat format) {
    const Facts facts = factsOf(format);
    // Pages: 0 header, 1 page maps, 2 the catalog's definition, then each
    // table's definition and rows, then the catalog's rows.
    int nextPage = kFirstTablePage;
    std::vector<PlacedTable> placed;
    for (const JetTable& table : tables) {
        std::vector<std::pair<QString, ColumnType>> columns;
        for (const JetTable::Column& column : table.columns)
            columns.emplace_back(column.name, column.type == JetTable::Type::Text
                                                  ? ColumnType::Text
                                                  : ColumnType::Long);
        const int definition = nextPage++;
        placed.push_back(place(layoutOf(table.name, false, columns, facts), table.rows, definition,
                               nextPage, facts));
    }

    constexpr quint32 kTablesFolder = 0x0f000001;
    std::vector<QVariantList> catalogRows{{kCatalogPage, kTablesFolder,
                                           QStringLiteral("MSysObjects"), 1,
                                           0x80000002LL - 0x100000000LL, QVariant()}};
    for (const PlacedTable& table : placed)
        catalogRows.push_back(
            {table.definition, kTablesFolder, table.layout.name, 1, 0, QVariant()});
    const TableLayout catalogLayout = layoutOf(QStringLiteral("MSysObjects"), true,
                                               {{QStringLiteral("Id"), ColumnType::Long},
                                                {QStringLiteral("ParentId"), ColumnType::Long},
                                                {QStringLiteral("Name"), ColumnType::Text},
                                                {QStringLiteral("Type"), ColumnType::Int},
                                                {QStringLiteral("Flags"), ColumnType::Long},
                                                {QStringLiteral("LvProp"), ColumnType::LongBinary}},
                                               facts);
    const PlacedTable catalog = place(catalogLayout, catalogRows, kCatalogPage, nextPage, facts);

    QByteArray file(nextPage * facts.pageSize, '\0');
    file.replace(0, facts.pageSize, headerPage(facts));
    std::vector<QByteArray> maps;
    writePages(file, catalog, 0, facts);
    maps.push_back(pageMap(catalog.dataPages, facts));
    maps.push_back(pageMap({}, facts));
    for (const PlacedTable& table : placed) {
        writePages(file, table, static_cast<int>(maps.size()), facts);
        maps.push_back(pageMap(table.dataPages, facts));
        maps.push_back(pageMap({}, facts));
    }
    file.replace(kMapPage * facts.pageSize, facts.pageSize, rowPage(maps, 0, facts));
    return file;
}

void writeAccessFile(const QString& path, const std::vector<JetTable>& tables,
                     AccessFormat format) {
    const QByteArray bytes = accessFile(tables, format);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace zentrova::access_writer
