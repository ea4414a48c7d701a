/*
 * Checks how a QVariant is sorted into the kind it is bound as, and that the local database stores
 * and returns values accordingly. The first test covers the sorting alone, the second a row
 * written to a file and read back.
 */
#include "common/core/bound_value.h"
#include "common/localdb/local_database.h"
#include "tests/support/temp_env.h"

#include <gtest/gtest.h>

using namespace zentrova;

// Only a variant without a value, or one holding an invalid date, counts as Null. A null QString
// stays Text, so a missing text has to be passed as QVariant() to be bound as NULL.
TEST(BoundValue, EveryLayerSendsAValueAsTheSameKind) {
    const struct {
        const char* name;
        QVariant value;
        BoundKind kind;
    } cases[] = {
        {"invalid", QVariant(), BoundKind::Null},
        {"null text", QVariant(QString()), BoundKind::Text},
        {"text", QVariant(QStringLiteral("김")), BoundKind::Text},
        {"int", QVariant(7), BoundKind::Integer},
        {"short", QVariant::fromValue<qint16>(57), BoundKind::Integer},
        {"unsigned long long", QVariant::fromValue<qulonglong>(1), BoundKind::Integer},
        {"bool", QVariant(true), BoundKind::Integer},
        {"double", QVariant(2.5), BoundKind::Real},
        {"float", QVariant(2.5f), BoundKind::Real},
        {"date", QVariant(QDate(2024, 3, 5)), BoundKind::DateTime},
        {"invalid date", QVariant(QDate()), BoundKind::Null},
        {"invalid date-time", QVariant(QDateTime()), BoundKind::Null},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundKindOf(c.value), c.kind) << c.name;
    // A date without a time is bound as midnight of that day.
    EXPECT_EQ(boundDateTime(QVariant(QDate(2024, 3, 5))),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

TEST(BoundValue, LocalFilesKeepDatesInTheOneTextForm) {
    test::TempFolder dir;
    auto db = localdb::LocalDatabase::create(dir.file(QStringLiteral("dates.mdb")));
    db.exec(QStringLiteral("CREATE TABLE t (d TEXT, n INTEGER)"));
    auto rows = db.table(QStringLiteral("t"));
    // The new row is the current one after addNew, so the fields can be read without moving to it.
    rows.addNew({{QStringLiteral("d"), QDateTime(QDate(2024, 3, 5), QTime(17, 8, 9))},
                 {QStringLiteral("n"), QVariant::fromValue<qulonglong>(12)}});
    EXPECT_EQ(rows.text(QStringLiteral("d")), QStringLiteral("2024-03-05 17:08:09"));
    EXPECT_EQ(rows.field(QStringLiteral("n")).toLongLong(), 12);
}
