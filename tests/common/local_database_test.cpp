#include "common/localdb/local_database.h"
#include "tests/support/temp_env.h"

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

} // namespace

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
}
