/*
 * Runs the login update check and the version file readers against a fixture portal with its own
 * server tables, settings and folders, and compares the results on disk. Most cases fill
 * ZTV_Program with server versions, write version files at the courses' paths, then call
 * runLoginUpdateCheck with a recording view. The check's return value, the view, the list file and
 * sometimes the log are then inspected. The list file is what carries state from one check to the
 * next, so several cases seed it before the call or run the check twice. Files come as SQLite or
 * Access, whole or damaged, and the results must not depend on which.
 */
#include "common/access_writer/access_writer.h"
#include "common/core/activity_log.h"
#include "common/localdb/local_database.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/installed_versions.h"
#include "portal/catalog/update_check.h"
#include "tests/portal/support/portal_fixture.h"
#include "tests/support/held_file.h"

#include <gtest/gtest.h>

using namespace zentrova;

namespace {

// Stands in for the login window. Each progress call adds one entry to both vectors, so the same
// index in bars and texts belongs to the same call, and a view used for two checks keeps the
// entries of both. The other members hold just the last value: waitShown being false at the end
// means the wait was hidden again or never shown.
struct RecordingView final : portal::catalog::UpdateCheckView {
    std::vector<QString> bars, texts;
    QString count;
    bool waitShown = false, focused = false;
    void showWait(bool visible) override { waitShown = visible; }
    void showProgress(const QString& bar, const QString& text) override {
        // Keeps just the file name after the last slash, so expectations such as bar10.jpg don't
        // depend on the folder the pictures come from.
        bars.push_back(bar.section(QLatin1Char('/'), -1));
        texts.push_back(text);
    }
    void showUpdateCount(const QString& text) override { count = text; }
    void focusName() override { focused = true; }
};

// Builds the course table from the fixture's own configuration, as a fresh value for each check,
// so no course state passes from one run to the next.
portal::catalog::CourseTable courses(test::PortalFixture& portal) {
    return portal::catalog::CourseTable(
        portal::catalog::CourseNames::fromConfig(portal.context().config));
}

// Opens the list file anew for each count, so the number comes from what the check left on disk
// and not from a connection held by the caller.
int rows(test::PortalFixture& portal, const char* table) {
    auto list = localdb::LocalDatabase::open(portal::catalog::updateListPath(portal.context()));
    return list.table(QLatin1String(table)).count();
}

// An update list an older installation left as an Access file.
std::vector<access_writer::JetTable> olderAccessList() {
    using access_writer::JetTable;
    // The row Old must vanish when corvane_Update is rebuilt. The two rows of corvane must both
    // survive: the Korean one shows that text and row order are kept, and Reading_2016 starts with
    // null versions that the check has to fill in.
    return {{QStringLiteral("corvane_Update"),
             {{QStringLiteral("program")},
              {QStringLiteral("programno"), JetTable::Type::Long},
              {QStringLiteral("Version")},
              {QStringLiteral("lastversion")}},
             {{QStringLiteral("Old"), 5, QStringLiteral("V1"), QVariant()}}},
            {QStringLiteral("corvane"),
             {{QStringLiteral("Program")},
              {QStringLiteral("local")},
              {QStringLiteral("server")},
              {QStringLiteral("installed")},
              {QStringLiteral("localno"), JetTable::Type::Long}},
             {{QStringLiteral("읽기"), QStringLiteral("V1"), QStringLiteral("V1"),
               QStringLiteral("NO"), 0},
              {QStringLiteral("Reading_2016"), QVariant(), QVariant(), QStringLiteral("NO"), 0}}}};
}

// A file that can't be opened gives an empty array, the same as an empty file. Comparing with
// bytes known not to be empty therefore also proves that the file exists.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(UpdateCheck, CountsAndListsTheInstalledCoursesBehindTheServer) {
    test::PortalFixture portal;
    // Eight rows, each for a different reason: two courses behind, one current, one number listed
    // twice, one with null versions, one number with no course, and one above 32 bits. 4294967297
    // is 2^32 + 1, so cutting it would compare Reading's V2 with V3 once more and raise the count
    // from 4 to 5.
    portal.server().exec(
        QStringLiteral("INSERT INTO ZTV_screen VALUES ('Winter_2026');"
                       "INSERT INTO ZTV_Program (programno, program, version, lastversion) VALUES "
                       "(1, 'Reading_2016', 'V3', 'V2'), (2, 'Speaking_2016', 'V5', 'V4'), (3, "
                       "'Writing_2016', 'V1', 'V0'),"
                       "(16, 'Zentrova', 'V9', 'V8'), (16, 'Zentrova again', 'V9', 'V8'), (11, "
                       "'Phonics', NULL, NULL),"
                       "(99, 'Unknown', 'V1', 'V0'),"
                       // beyond any course number; cut to 32 bits it would be course 1
                       "(4294967297, 'Huge', 'V3', 'V2')"));
    portal.writeVersionFile(
        QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Reading\\pVersion_2016.mdb"),
        {QStringLiteral("V2")});
    // The file name is cased differently here than in the later cases. The row for Speaking must
    // still end up with V3 as its local version.
    portal.writeVersionFile(
        QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Speaking\\pversion_2016.MDB"),
        {QStringLiteral("V3")});
    portal.writeVersionFile(
        QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Writing\\pVersion_2016.mdb"),
        {QStringLiteral("V1")});
    portal.writeVersionFile(QStringLiteral("C:\\Meridan\\Brevanta\\pVersion_2014.mdb"),
                            {QStringLiteral("V7")});
    portal.writeVersionFile(QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Phonics\\pVersion.mdb"),
                            {QStringLiteral("V1")});
    // No server row names this course, and its file can't be read as a database. The check has to
    // finish with the same result regardless.
    portal.writeFile(QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Grammar\\pVersion_2016.mdb"),
                     "not a database");
    // The list of the last check and what it saw are kept apart: the list is rebuilt.
    auto list = localdb::LocalDatabase::create(portal::catalog::updateListPath(portal.context()));
    // Old must be gone afterwards, which the count of 3 rows shows: with it there would be 4. In
    // corvane the first Speaking row is blank and gets filled, while the second carries a marker
    // to show whether it was touched.
    list.exec(QStringLiteral("CREATE TABLE corvane_Update (program TEXT, programno INTEGER, "
                             "Version TEXT, lastversion TEXT);"
                             "INSERT INTO corvane_Update VALUES ('Old', 5, 'V1', 'V0');"
                             "CREATE TABLE corvane (Program TEXT, local TEXT, server TEXT, "
                             "installed TEXT, localno INTEGER);"
                             "INSERT INTO corvane VALUES ('Speaking_2016', '', '', 'NO', 0);"
                             "INSERT INTO corvane VALUES ('Speaking_2016', 'keep', '', 'NO', 0);"));
    RecordingView view;
    const int outdated =
        portal::catalog::runLoginUpdateCheck(portal.context(), courses(portal), view);

    // Reading and Speaking are behind, Writing current; Zentrova is behind
    // twice but listed once; a course without a server version never counts.
    EXPECT_EQ(outdated, 4);
    EXPECT_EQ(view.count, QStringLiteral("Updated Program No (4)"));
    EXPECT_EQ(rows(portal, "corvane_Update"), 3);
    EXPECT_FALSE(view.waitShown);
    EXPECT_TRUE(view.focused);
    // Progress is reported once per catalog row, including the rows that have no known course or
    // no server version, so eight rows give eight texts.
    ASSERT_EQ(view.texts.size(), 8u);
    EXPECT_EQ(view.texts[0], QStringLiteral("Checking Updated Program...Reading_2016"));

    auto check = localdb::LocalDatabase::open(portal::catalog::updateListPath(portal.context()));
    auto seen = check.table(QStringLiteral("corvane"));
    seen.moveFirst();
    EXPECT_EQ(seen.text(QStringLiteral("local")), QStringLiteral("V3"));
    EXPECT_EQ(seen.text(QStringLiteral("server")), QStringLiteral("V5"));
    EXPECT_EQ(seen.text(QStringLiteral("installed")), QStringLiteral("YES"));
    EXPECT_EQ(seen.field(QStringLiteral("localno")).toInt(), 1);
    seen.moveNext(); // a second row of the same program is left alone
    EXPECT_EQ(seen.text(QStringLiteral("local")), QStringLiteral("keep"));
    EXPECT_EQ(seen.count(), 2); // no row is added for the others

    // The theme name is stored in the settings even though its picture is missing; just the menu
    // background stays empty.
    EXPECT_EQ(portal.settings().read(portal::keys::ScreenTheme), QStringLiteral("Winter_2026"));
    EXPECT_EQ(portal.context().pendingMenuBackground, QString()); // the picture is not installed
}

TEST(UpdateCheck, BarPicturesWrapAfterTenAndTheThemeGoesToTheMenu) {
    test::PortalFixture portal;
    // Each marker %1 is replaced by the same number, so n = 3 inserts (3, 'p3', 'V1'). Thirteen
    // rows are enough to pass the tenth picture and see the numbering start again.
    for (int n = 1; n <= 13; ++n)
        portal.server().exec(
            QStringLiteral(
                "INSERT INTO ZTV_Program (programno, program, version) VALUES (%1, 'p%1', 'V1')")
                .arg(n));
    portal.server().exec(QStringLiteral("INSERT INTO ZTV_screen VALUES ('Winter_2026')"));
    // The picture has to exist before the check runs, since the background is handed to the menu
    // only when the file is there. Compare the first case, where the same theme has no picture.
    QFile picture(portal.folder.file(QStringLiteral("install/interface/Winter_2026.jpg")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("jpg");
    picture.close();
    RecordingView view;
    // No version files were written, so none of the thirteen courses counts as outdated although
    // the server has a version for each.
    EXPECT_EQ(portal::catalog::runLoginUpdateCheck(portal.context(), courses(portal), view), 0);
    ASSERT_EQ(view.bars.size(), 13u);
    EXPECT_EQ(view.bars[0], QStringLiteral("bar1.jpg"));
    EXPECT_EQ(view.bars[9], QStringLiteral("bar10.jpg"));
    // The index wraps at ten: the 11th call (index 10) shows bar1 again, and the 13th (index 12)
    // shows bar3.
    EXPECT_EQ(view.bars[10], QStringLiteral("bar1.jpg"));
    EXPECT_EQ(view.bars[12], QStringLiteral("bar3.jpg"));
    EXPECT_EQ(portal.context().pendingMenuBackground, picture.fileName());
    EXPECT_EQ(view.count, QStringLiteral("Updated Program No (0)"));
    // An empty result still leaves a list file with the table in it, which is what lets this count
    // open it.
    EXPECT_EQ(rows(portal, "corvane_Update"), 0);
}

// Pins the order of work inside the check: the old rows may be given up only once the catalog has
// been read. Clearing the list first would leave 0 rows here after the second call throws.
TEST(UpdateCheck, AServerLostMidwayLeavesTheLastListWhole) {
    test::PortalFixture portal;
    portal.server().exec(QStringLiteral(
        "INSERT INTO ZTV_Program (programno, program, version) VALUES (1, 'Reading_2016', 'V3')"));
    portal.writeVersionFile(
        QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Reading\\pVersion_2016.mdb"),
        {QStringLiteral("V2")});
    RecordingView view;
    portal::catalog::runLoginUpdateCheck(portal.context(), courses(portal), view);
    // Asserted and not just expected, because the final count proves nothing unless the first
    // check really left one row.
    ASSERT_EQ(rows(portal, "corvane_Update"), 1);

    // The table of programs goes away between the theme and the catalog.
    portal.server().exec(QStringLiteral("DROP TABLE ZTV_Program"));
    EXPECT_ANY_THROW(portal::catalog::runLoginUpdateCheck(portal.context(), courses(portal), view));
    EXPECT_EQ(rows(portal, "corvane_Update"), 1);
}

TEST(UpdateCheck, ReadsAccessVersionFilesAndSetsAsideAnAccessList) {
    test::PortalFixture portal;
    portal.server().exec(
        QStringLiteral("INSERT INTO ZTV_Program (programno, program, version, lastversion) VALUES "
                       "(1, 'Reading_2016', 'V3', 'V2'), (2, 'Speaking_2016', 'V5', 'V4')"));
    // Two rows, to show which one the check uses. With the first, V2 is behind the server's V3 and
    // the count is 1; with the last, V3 would be current and the count 0.
    portal.writeVersionFile(
        QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Reading\\pVersion_2016.mdb"),
        {QStringLiteral("V2"), QStringLiteral("V3")}, test::FileFormat::Access);
    portal.writeVersionFile(
        QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Speaking\\pVersion_2016.mdb"),
        {QStringLiteral("V5")}, test::FileFormat::Access);
    const QString listPath = portal::catalog::updateListPath(portal.context());
    access_writer::writeAccessFile(listPath, olderAccessList());
    // Taken before the check, which changes or replaces this file, so that the backup can be
    // compared byte for byte.
    const QByteArray accessBytes = contentsOf(listPath);

    RecordingView view;
    EXPECT_EQ(portal::catalog::runLoginUpdateCheck(portal.context(), courses(portal), view), 1);

    auto list = localdb::LocalDatabase::open(listPath);
    // Two outcomes are accepted. If the list is still an Access file it must be changeable; if it
    // was replaced by another format, the old file must lie beside it as .bak, unaltered.
    if (list.format() == localdb::LocalDatabase::Format::Access) {
        ASSERT_TRUE(list.canChange()); // changed in place where the engine can
    } else {
        EXPECT_EQ(contentsOf(listPath + QStringLiteral(".bak")), accessBytes);
    }
    auto updates = list.table(QStringLiteral("corvane_Update"));
    // One row means that Old was dropped and Reading added. Speaking has V5 on both sides and
    // isn't listed.
    ASSERT_EQ(updates.count(), 1);
    updates.moveFirst();
    EXPECT_EQ(updates.text(QStringLiteral("program")), QStringLiteral("Reading_2016"));
    auto seen = list.table(QStringLiteral("corvane"));
    ASSERT_EQ(seen.count(), 2);
    seen.moveFirst();
    EXPECT_EQ(seen.text(QStringLiteral("Program")), QStringLiteral("읽기"));
    EXPECT_EQ(seen.text(QStringLiteral("installed")), QStringLiteral("NO"));
    seen.moveNext();
    EXPECT_EQ(seen.text(QStringLiteral("local")), QStringLiteral("V2"));
    EXPECT_EQ(seen.text(QStringLiteral("installed")), QStringLiteral("YES"));
    EXPECT_EQ(seen.field(QStringLiteral("localno")).toInt(), 1);

    // Once replaced, the list is the portal's own: a second check keeps it.
    EXPECT_EQ(portal::catalog::runLoginUpdateCheck(portal.context(), courses(portal), view), 1);
    EXPECT_EQ(rows(portal, "corvane_Update"), 1);
}

// The list is the check's own cache: one that cannot be opened or read is
// kept aside as it was, logged once, and the check runs on a new list.
TEST(UpdateCheck, AListThatCannotBeReadIsSetAsideAndTheCheckRunsOnANewOne) {
    // Declared outside the blocks because the bytes have to outlive the temporary folder. The
    // inner block ends the database object before the file is read back.
    QByteArray sqliteList;
    {
        test::TempFolder dir;
        const QString path = dir.file(QStringLiteral("list.mdb"));
        {
            auto list = localdb::LocalDatabase::create(path);
            // A hundred names of 207 characters each make over 20 KB, so the table spans several
            // pages. Cutting the file in half then removes pages that the table needs, not just
            // unused space.
            list.exec(QStringLiteral(
                "CREATE TABLE corvane_Update (program TEXT, programno INTEGER, Version TEXT, "
                "lastversion TEXT);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                "INSERT INTO corvane_Update SELECT printf('Course %0200d', i), i, 'V2', 'V1' "
                "FROM n"));
        }
        sqliteList = contentsOf(path);
    }
    QByteArray damagedSqliteList = sqliteList;
    // Pages start at multiples of 4096, so this is the first byte of the second page. 0xff is no
    // valid page kind in SQLite, while the file header on the first page stays intact: the file
    // looks like a database until the table is read.
    damagedSqliteList[4096] = '\xff'; // the kind of the table's first page (pages of 4 KiB)
    const QByteArray accessList = access_writer::accessFile(olderAccessList());
    const struct {
        const char* name;
        QByteArray list;
    } cases[] = {
        {"text", "this is not a database file, it is text"},
        {"SQLite list cut short", sqliteList.left(sqliteList.size() / 2)},
        {"SQLite list with a damaged table", damagedSqliteList},
        {"Access list cut short", accessList.left(accessList.size() - 1000)},
        {"Access list with a damaged table",
         access_writer::damagedAccessFile(accessList, access_writer::AccessDamage::TableUsageMap)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case gives each its own server, folder and log, so a backup or
        // log line from one damaged list can't satisfy the next.
        test::PortalFixture portal;
        const QString logPath = portal.folder.file(QStringLiteral("portal.log"));
        activity_log::openFile(logPath);
        portal.server().exec(QStringLiteral(
            "INSERT INTO ZTV_Program (programno, program, version, lastversion) VALUES "
            "(1, 'Reading_2016', 'V3', 'V2'), (2, 'Speaking_2016', 'V5', 'V4')"));
        portal.writeVersionFile(
            QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Reading\\pVersion_2016.mdb"),
            {QStringLiteral("V2")});
        portal.writeVersionFile(
            QStringLiteral("C:\\Kestrasoft\\Kestra2013\\Speaking\\pVersion_2016.mdb"),
            {QStringLiteral("V5")});
        const QString listPath = portal::catalog::updateListPath(portal.context());
        // Written as raw bytes in place of the list, before the check first opens it.
        QFile list(listPath);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(c.list);
        list.close();

        RecordingView view;
        // Starts at a value no count can have, so a check that throws also fails the comparison
        // with 1.
        int outdated = -1;
        EXPECT_NO_THROW(outdated = portal::catalog::runLoginUpdateCheck(portal.context(),
                                                                        courses(portal), view));
        // The log is closed before it is read below, and before the fixture that owns its folder
        // goes away.
        activity_log::close();

        EXPECT_EQ(outdated, 1);

        EXPECT_EQ(view.count, QStringLiteral("Updated Program No (1)"));
        EXPECT_EQ(rows(portal, "corvane_Update"), 1);
        EXPECT_EQ(contentsOf(listPath + QStringLiteral(".bak")), c.list);
        // Keeps the log lines that contain the list's path. The .bak path begins with the same
        // text, so a separate line about the backup would count too and break the limit of one.
        const QStringList logged =
            QString::fromUtf8(contentsOf(logPath)).split(QLatin1Char('\n')).filter(listPath);
        EXPECT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    }
}

// A damaged version file cannot end the portal: its course counts as having
// no version file, and the log names the file once.
TEST(UpdateCheck, DamagedAccessVersionFilesCountAsNoneAndAreLoggedOnce) {
    test::PortalFixture portal;
    const QString logPath = portal.folder.file(QStringLiteral("portal.log"));
    activity_log::openFile(logPath);
    // Course 1 appears in two rows, so its damaged file matters twice within one check, yet it may
    // be logged only once.
    portal.server().exec(
        QStringLiteral("INSERT INTO ZTV_Program (programno, program, version, lastversion) VALUES "
                       "(1, 'Reading_2016', 'V3', 'V2'), (2, 'Speaking_2016', 'V5', 'V4'), "
                       "(3, 'Writing_2016', 'V5', 'V4'), (16, 'Zentrova', 'V9', 'V8'), "
                       "(1, 'Reading again', 'V3', 'V2')"));
    // One sound version file with V1, older than each server version above. Were a damaged copy
    // read after all, its course would count as behind and push the result over 1.
    const QByteArray behind = access_writer::accessFile(
        {{QStringLiteral("pversion"), {{QStringLiteral("pversion")}}, {{QStringLiteral("V1")}}}});
    using access_writer::AccessDamage;
    QStringList damaged;
    const struct {
        const char* file;
        AccessDamage damage;
    } files[] = {
        {"C:\\Kestrasoft\\Kestra2013\\Reading\\pVersion_2016.mdb", AccessDamage::TableUsageMap},
        {"C:\\Kestrasoft\\Kestra2013\\Speaking\\pVersion_2016.mdb", AccessDamage::CatalogUsageMap},
        {"C:\\Kestrasoft\\Kestra2013\\Writing\\pVersion_2016.mdb", AccessDamage::RowCount},
    };
    // Keeps the path that writeFile returns for each file, since that is the text the log is
    // searched for, not the C: name.
    for (const auto& c : files)
        damaged << portal.writeFile(QLatin1String(c.file),
                                    access_writer::damagedAccessFile(behind, c.damage));
    // The undamaged copy gives the check one course, number 16, that it must still find behind: V1
    // against V9. This shows that the damaged files didn't stop the rest.
    portal.writeFile(QStringLiteral("C:\\Meridan\\Brevanta\\pVersion_2014.mdb"), behind);

    RecordingView view;
    EXPECT_EQ(portal::catalog::runLoginUpdateCheck(portal.context(), courses(portal), view), 1);
    activity_log::close();

    EXPECT_EQ(rows(portal, "corvane_Update"), 1);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Counts occurrences in the whole text, not lines, so naming a path twice in one line fails as
    // well.
    for (const QString& path : damaged)
        EXPECT_EQ(text.count(path), 1) << path.toStdString() << "\n" << text.toStdString();
}

// Runs the same expectations on each file format. A file without rows and a missing file differ
// for launchVersion: the first gives the default V1.1, the second gives no value.
TEST(VersionFile, SqliteAndAccessFilesGiveTheSameVersions) {
    for (const auto format : test::kEveryFileFormat) {
        SCOPED_TRACE(test::nameOf(format));
        test::TempFolder dir;
        const QString two = dir.file(QStringLiteral("two/pVersion_2016.mdb"));
        const QString none = dir.file(QStringLiteral("none/pVersion_2016.mdb"));
        test::writeVersionFile(two, {QStringLiteral("V2.1"), QStringLiteral("버전3")}, format);
        test::writeVersionFile(none, {}, format);

        // Without a row argument the first row is read, so V2.1 is expected here and the Korean
        // text only when the last row is asked for.
        const auto first = portal::catalog::readInstalledVersion(two);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->version, QStringLiteral("V2.1"));
        EXPECT_EQ(first->version2.toInt(), 1);
        const auto last =
            portal::catalog::readInstalledVersion(two, portal::catalog::VersionRow::Last);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->version, QStringLiteral("버전3"));
        EXPECT_EQ(portal::catalog::launchVersion(two), QStringLiteral("V2.1"));
        EXPECT_FALSE(portal::catalog::readInstalledVersion(none));
        EXPECT_EQ(portal::catalog::launchVersion(none), QStringLiteral("V1.1"));
        EXPECT_FALSE(portal::catalog::launchVersion(dir.file(QStringLiteral("gone.mdb"))));
        {
            // The file is held until the end of this block. It exists and has rows, but
            // launchVersion must give no value and must not fall back to V1.1 as it does for an
            // empty file.
            const test::HeldFile held(two); // an installer is writing it
            EXPECT_FALSE(portal::catalog::launchVersion(two));
            EXPECT_FALSE(portal::catalog::readInstalledVersion(two));
        }
        // Once the file is released the version is readable again, so the failed attempts left
        // nothing behind that would hide it.
        EXPECT_EQ(portal::catalog::launchVersion(two), QStringLiteral("V2.1"));
    }
}
