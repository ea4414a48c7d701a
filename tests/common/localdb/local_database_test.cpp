#include "common/access_writer/access_writer.h"
#include "common/localdb/local_database.h"
#include "tests/support/held_file.h"
#include "tests/support/temp_env.h"
#include "tests/support/version_files.h"

#include <QFile>
#include <gtest/gtest.h>

using zentrova::localdb::LocalDatabase;
using zentrova::localdb::LocalDbError;

namespace {

QString makeList(const zentrova::test::TempFolder& dir, int rows) {
    const QString path = dir.file(QStringLiteral("list.mdb"));
    auto db = LocalDatabase::create(path);
    db.exec(QStringLiteral("CREATE TABLE picture (FileName TEXT, size INTEGER)"));
    auto set = db.table(QStringLiteral("picture"));
    for (int i = 1; i <= rows; ++i)
        set.addNew({{QStringLiteral("FileName"), QStringLiteral("f%1.jpg").arg(i)},
                    {QStringLiteral("size"), i}});
    return path;
}

using Format = LocalDatabase::Format;
using zentrova::test::FileFormat;

// The same list as the program that fills it would write it: SQLite or Access.
QString writeList(const zentrova::test::TempFolder& dir, FileFormat format,
                  const std::vector<QVariantList>& rows) {
    using zentrova::access_writer::JetTable;
    const QString path = dir.file(format == FileFormat::Sqlite ? QStringLiteral("list.db")
                                                               : QStringLiteral("목록.mdb"));
    if (format != FileFormat::Sqlite) {
        zentrova::test::writeAccessFile(path,
                                        {{QStringLiteral("picture"),
                                          {{QStringLiteral("FileName"), JetTable::Type::Text},
                                           {QStringLiteral("size"), JetTable::Type::Long}},
                                          rows}},
                                        format);
        return path;
    }
    auto db = LocalDatabase::create(path);
    db.exec(QStringLiteral("CREATE TABLE picture (FileName TEXT, size INTEGER)"));
    auto set = db.table(QStringLiteral("picture"));
    db.begin();
    for (const QVariantList& row : rows)
        set.addNew({{QStringLiteral("FileName"), row[0]}, {QStringLiteral("size"), row[1]}});
    db.commit();
    return path;
}

std::vector<QVariantList> koreanRows(int count) {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("사진/그림%1.jpg").arg(i), i});
    rows.push_back({QStringLiteral(""), QVariant()});
    rows.push_back({QVariant(), -5});
    return rows;
}

void expectClearError(const QString& path, const char* expected,
                      const QString& table = QStringLiteral("picture")) {
    try {
        auto db = LocalDatabase::open(path);
        db.table(table);
        ADD_FAILURE() << "read " << path.toStdString();
    } catch (const LocalDbError& e) {
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
    }
}

} // namespace

TEST(LocalDatabase, SqliteAndAccessFilesReadAlike) {
    for (const FileFormat format : zentrova::test::kEveryFileFormat) {
        SCOPED_TRACE(zentrova::test::nameOf(format));
        zentrova::test::TempFolder dir;
        auto db = LocalDatabase::open(writeList(dir, format, koreanRows(150)));
        EXPECT_EQ(db.format(), format == FileFormat::Sqlite ? Format::Sqlite : Format::Access);
        EXPECT_TRUE(db.hasTable(QStringLiteral("PICTURE")));
        EXPECT_FALSE(db.hasTable(QStringLiteral("SENDFILE")));
        auto rows = db.table(QStringLiteral("Picture"));
        ASSERT_EQ(rows.count(), 152);
        EXPECT_TRUE(rows.hasField(QStringLiteral("FILENAME")));
        rows.moveFirst();
        rows.move(149);
        EXPECT_EQ(rows.text(QStringLiteral("filename")), QStringLiteral("사진/그림150.jpg"));
        EXPECT_EQ(rows.field(QStringLiteral("Size")).toInt(), 150);
        rows.moveNext();
        EXPECT_EQ(rows.text(QStringLiteral("FileName")), QString());
        EXPECT_FALSE(rows.field(QStringLiteral("size")).isValid());
        rows.moveNext();
        EXPECT_FALSE(rows.field(QStringLiteral("FileName")).isValid());
        EXPECT_EQ(rows.field(QStringLiteral("size")).toInt(), -5);
        EXPECT_THROW(rows.field(QStringLiteral("nofield")), LocalDbError);
        rows.moveNext();
        EXPECT_TRUE(rows.eof());
    }
}

TEST(LocalDatabase, KoreanTableAndColumnNamesReadInEveryAccessFormat) {
    using zentrova::access_writer::AccessFormat;
    using zentrova::access_writer::JetTable;
    for (const AccessFormat format : {AccessFormat::Jet3, AccessFormat::Jet4, AccessFormat::Ace}) {
        SCOPED_TRACE(static_cast<int>(format));
        zentrova::test::TempFolder dir;
        const QString path = dir.file(QStringLiteral("목록.mdb"));
        zentrova::access_writer::writeAccessFile(
            path,
            {{QStringLiteral("사진목록"),
              {{QStringLiteral("파일이름"), JetTable::Type::Text},
               {QStringLiteral("크기"), JetTable::Type::Long}},
              {{QStringLiteral("그림 하나.jpg"), 7}}}},
            format);
        auto db = LocalDatabase::openReadOnly(path);
        ASSERT_TRUE(db.hasTable(QStringLiteral("사진목록")));
        auto rows = db.table(QStringLiteral("사진목록"));
        ASSERT_EQ(rows.count(), 1);
        rows.moveFirst();
        EXPECT_TRUE(rows.hasField(QStringLiteral("크기")));
        EXPECT_EQ(rows.text(QStringLiteral("파일이름")), QStringLiteral("그림 하나.jpg"));
        EXPECT_EQ(rows.field(QStringLiteral("크기")).toInt(), 7);
    }
}

TEST(LocalDatabase, AFileAnotherProgramHoldsGivesAClearError) {
    for (const FileFormat format : {FileFormat::Sqlite, FileFormat::Access}) {
        SCOPED_TRACE(zentrova::test::nameOf(format));
        zentrova::test::TempFolder dir;
        const QString path = writeList(dir, format, koreanRows(3));
        {
            const zentrova::test::HeldFile held(path);
            expectClearError(path, "cannot be read");
        }
        EXPECT_EQ(LocalDatabase::open(path).table(QStringLiteral("picture")).count(), 5);
    }
}

TEST(LocalDatabase, AccessFileChangesOnlyWhereTheEngineCan) {
    zentrova::test::TempFolder dir;
    const QString path = writeList(dir, FileFormat::Access, koreanRows(3));
    {
        auto db = LocalDatabase::open(path);
        auto rows = db.table(QStringLiteral("picture"));
        rows.moveFirst();
        if (db.canChange()) {
            rows.deleteCurrent();
            EXPECT_EQ(rows.text(QStringLiteral("FileName")), QStringLiteral("사진/그림2.jpg"));
        } else {
            EXPECT_THROW(rows.deleteCurrent(), LocalDbError);
            EXPECT_THROW(rows.addNew({{QStringLiteral("FileName"), QStringLiteral("x")}}),
                         LocalDbError);
            EXPECT_THROW(db.exec(QStringLiteral("DELETE FROM picture")), LocalDbError);
        }
    }
    auto db = LocalDatabase::open(path);
    EXPECT_EQ(db.table(QStringLiteral("picture")).count(), db.canChange() ? 4 : 5);
}

TEST(LocalDatabase, DamagedAccessFilesGiveClearErrors) {
    using zentrova::access_writer::AccessFormat;
    const struct {
        AccessFormat format;
        int page;
    } formats[] = {
        {AccessFormat::Jet3, 2048}, {AccessFormat::Jet4, 4096}, {AccessFormat::Ace, 4096}};
    for (const auto& entry : formats) {
        // Named copies: clang 14 cannot capture structured bindings in a lambda.
        const AccessFormat format = entry.format;
        const int page = entry.page;
        SCOPED_TRACE(page);
        zentrova::test::TempFolder dir;
        const QByteArray good =
            zentrova::access_writer::accessFile({{QStringLiteral("pversion"),
                                                  {{QStringLiteral("pversion")}},
                                                  {{QStringLiteral("V1")}}}},
                                                format);
        using zentrova::access_writer::AccessDamage;
        const auto damaged = [&](AccessDamage damage) {
            return zentrova::access_writer::damagedAccessFile(good, damage, format);
        };
        QByteArray catalogGone = good;
        catalogGone.replace(2 * page, page, QByteArray(page, '\x5a'));
        const struct {
            const char* name;
            QByteArray bytes;
            const char* expected;
        } cases[] = {
            {"header_only.mdb", good.left(page), "cut short"},
            {"cut.mdb", good.left(good.size() - 100), "cut short"},
            {"last_page_gone.mdb", good.left(good.size() - page), "cannot be"},
            {"catalog_damaged.mdb", catalogGone, "cannot be"},
            {"no_such_table.mdb", good, "no such table"},
        };
        for (const auto& c : cases)
            expectClearError(dir.write(QString::fromUtf8(c.name), c.bytes), c.expected);
        // Damage that MDBTools follows into a crash or a short table.
        const struct {
            const char* name;
            QByteArray bytes;
            const char* expected;
        } damage[] = {
            {"table_usage_map.mdb", damaged(AccessDamage::TableUsageMap), "damaged"},
            {"catalog_usage_map.mdb", damaged(AccessDamage::CatalogUsageMap), "damaged"},
            {"rows_lost.mdb", damaged(AccessDamage::RowCount), "records 2 rows, 1 could be read"},
            {"zeros.mdb", QByteArray(good.size(), '\0'), "not a database"},
        };
        for (const auto& c : damage)
            expectClearError(dir.write(QString::fromUtf8(c.name), c.bytes), c.expected,
                             QStringLiteral("pversion"));
    }
}

TEST(LocalRowSet, MovesInStoredOrder) {
    zentrova::test::TempFolder dir;
    auto db = LocalDatabase::open(makeList(dir, 23));
    auto rows = db.table(QStringLiteral("PICTURE"));
    ASSERT_EQ(rows.count(), 23);
    rows.moveLast();
    EXPECT_EQ(rows.text(QStringLiteral("filename")), QStringLiteral("f23.jpg"));
    rows.moveFirst();
    rows.move(20);
    EXPECT_EQ(rows.field(QStringLiteral("SIZE")).toInt(), 21);
    rows.moveNext();
    rows.moveNext();
    rows.moveNext();
    EXPECT_TRUE(rows.eof());
    EXPECT_THROW(rows.text(QStringLiteral("FileName")), LocalDbError);
}

TEST(LocalRowSet, ChangesPersistAndDeleteAdvances) {
    zentrova::test::TempFolder dir;
    const QString path = makeList(dir, 3);
    {
        auto db = LocalDatabase::open(path);
        auto rows = db.table(QStringLiteral("picture"));
        rows.moveFirst();
        rows.deleteCurrent();
        EXPECT_EQ(rows.text(QStringLiteral("FileName")), QStringLiteral("f2.jpg"));
        rows.update({{QStringLiteral("filename"), QStringLiteral("이름.jpg")}});
        rows.addNew({{QStringLiteral("FileName"), QVariant()}});
        EXPECT_EQ(rows.text(QStringLiteral("FileName")), QString());
    }
    auto db = LocalDatabase::open(path);
    auto rows = db.table(QStringLiteral("picture"));
    ASSERT_EQ(rows.count(), 3);
    rows.moveFirst();
    EXPECT_EQ(rows.text(QStringLiteral("FileName")), QStringLiteral("이름.jpg"));
    rows.deleteAll();
    EXPECT_EQ(db.table(QStringLiteral("picture")).count(), 0);
}

TEST(LocalRowSet, TransactionRolledBackWhenNotCommitted) {
    zentrova::test::TempFolder dir;
    const QString path = makeList(dir, 2);
    {
        auto db = LocalDatabase::open(path);
        db.begin();
        db.table(QStringLiteral("picture")).deleteAll();
        // closed without commit, as after a crash in the middle
    }
    EXPECT_EQ(LocalDatabase::open(path).table(QStringLiteral("picture")).count(), 2);
}

TEST(LocalDatabase, BadFilesGiveClearErrors) {
    zentrova::test::TempFolder dir;
    const struct {
        QString path;
        const char* expected;
    } cases[] = {
        {dir.file(QStringLiteral("missing.mdb")), "missing"},
        {dir.write(QStringLiteral("empty.mdb"), ""), "empty"},
        {dir.write(QStringLiteral("junk.mdb"), QByteArray(4096, 'x')), "not a database"},
    };
    for (const auto& c : cases) {
        try {
            LocalDatabase::open(c.path);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const LocalDbError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path.toStdString()), std::string::npos);
        }
    }
    auto db = LocalDatabase::open(makeList(dir, 1));
    EXPECT_THROW(db.table(QStringLiteral("nothere")), LocalDbError);
    auto rows = db.table(QStringLiteral("picture"));
    rows.moveFirst();
    EXPECT_THROW(rows.field(QStringLiteral("nofield")), LocalDbError);

    // A list that another program holds is not called damaged.
    db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        LocalDatabase::open(dir.file(QStringLiteral("list.mdb")));
        ADD_FAILURE() << "opened a held list";
    } catch (const LocalDbError& e) {
        EXPECT_NE(std::string(e.what()).find("another program is using the file"),
                  std::string::npos)
            << e.what();
    }
    db.exec(QStringLiteral("COMMIT"));
}

// A row read after its row set was made: gone from a sound file, another
// program deleted it; gone from a damaged one, the file is told as damaged.
TEST(LocalDatabase, ARowThatIsGoneIsToldAsDeletedOrAsDamage) {
    zentrova::test::TempFolder dir;
    const QString path = makeList(dir, 302);
    {
        auto db = LocalDatabase::open(path);
        auto rows = db.table(QStringLiteral("picture"));
        LocalDatabase::open(path).exec(QStringLiteral("DELETE FROM picture WHERE size = 1"));
        rows.moveFirst();
        try {
            rows.field(QStringLiteral("FileName"));
            ADD_FAILURE() << "read a deleted row";
        } catch (const LocalDbError& e) {
            EXPECT_NE(std::string(e.what()).find("deleted by another program"), std::string::npos)
                << e.what();
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() - 100));
    int damaged = 0;
    try {
        auto db = LocalDatabase::open(path);
        auto rows = db.table(QStringLiteral("picture"));
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            rows.field(QStringLiteral("FileName"));
    } catch (const LocalDbError& e) {
        ++damaged;
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
    EXPECT_EQ(damaged, 1);
}
