/*
 * Checks how the launcher's version gate chooses between opening a download page and starting the
 * portal, going by the portal file, the version file and the server's version rows. One
 * table-driven test lays out disk and server for a case, runs a real VersionGate against recording
 * windows, message boxes, starter and program end, and compares what they recorded with the case.
 * The page recorder also lets a case change the disk while a page is open. Disk and server must be
 * arranged before the gate asks for them. Separate tests cover a portal that refuses to start, an
 * unusable vendor address and a server that answers late.
 */
#include "common/core/activity_log.h"
#include "common/core/wait_cursor.h"
#include "common/db/connection.h"
#include "launcher/gate/version_gate.h"
#include "tests/launcher/launcher_world.h"
#include "tests/support/held_file.h"
#include "tests/support/recording_page_window.h"
#include "tests/support/recording_ui.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

using namespace zentrova;
using test::VersionRow;

// Stands outside the unnamed namespace, beside QString itself, because GoogleTest finds PrintTo
// through the namespace of the printed type. Failed comparisons then show readable text instead of
// raw bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A portal that will not start, for example because it vanished.
class RefusingStarter final : public ProgramStarter {
public:
    bool start(const QString&) override {
        // Counts the attempt before refusing it, so a test can tell a refused start from one that
        // was never tried.
        ++tries;
        return false;
    }
    bool showInFolder(const QString&) override { return false; }
    int tries = 0;
};

// Empty puts a portal file with no content on disk, while Missing puts none there; the table
// expects the plain download page for both.
enum class Portal { Installed, Empty, Missing };
// Missing has no branch in arrange, so nothing is written for it. The cut, held and damaged kinds
// start from a sound file with the single row V2.0 and ignore the case's versions.
enum class VersionFile {
    Rows,
    NoRows,
    Broken,
    Missing,
    AccessRows,            // as the installer writes it: an Access file
    AccessNoRows,          // an Access file whose table has no row
    AccessCut,             // an Access file cut short
    AccessHeld,            // an Access file another program holds while the gate runs
    AccessUsageMap,        // an Access file whose table names a usage map that is not there
    AccessCatalogUsageMap, // the same in its catalog's definition
    AccessRowsLost,        // an Access file with fewer rows than its table records
    Jet3Rows,              // an older installer's Access file
    AceRows,               // a newer installer's Access file
};
// Only Rows uses the case's rows; the other kinds build their own server state, so their cases
// leave that column empty.
enum class Server {
    Rows,            // Brev_p_updateversion holds the case's rows
    Unreachable,     // its file lies in a folder that does not exist
    NotADatabase,    // its file holds something else
    WithoutTable,    // an empty database
    SecondReadFails, // a row with this version reads; the portal's rows do not
    NoLastVersion,   // the table lacks the lastversion column
    MalformedString, // the connection string names no known provider
};
// What happens while a page is open. ClosesPage changes nothing on disk; the other two change
// whether the portal is there when the page returns.
enum class User { ClosesPage, InstallsPortal, RemovesPortal };

// The table fills this by position, so a field moved or added here must be moved or added in each
// row of kCases too.
struct GateCase {
    const char* name;
    Portal portal;
    VersionFile file;
    QStringList versions; // the version file's rows
    Server server;
    std::vector<VersionRow> rows;
    User user;
    const char* page; // after "download/C_Zentrova_Main"; nullptr: no page
    bool started;     // else the "Not Found" message
};

// Must stay in the namespace of GateCase to be found by GoogleTest, which then names the case in a
// failure instead of dumping its bytes.
void PrintTo(const GateCase& c, std::ostream* out) {
    *out << c.name;
}

// Defined ahead of the constants that copy it: objects in one source file are initialised from top
// to bottom, so a later place would give them a string not yet built.
const QString kPortal = QStringLiteral("Zentrova_Main");
// The order is product, version, last version. Against this row a file with V2.0 expects no page,
// V1.9 matches the last version and expects _Patch2.html, and V1.5 matches neither and expects
// _Patch.html.
const std::vector<VersionRow> kCurrentV20{
    {kPortal, QStringLiteral("V2.0"), QStringLiteral("V1.9")}};

// GoogleTest builds a new fixture for each case, so no file, recorded call or held file carries
// over to the next one.
class VersionGateTable : public ::testing::TestWithParam<GateCase> {
protected:
    // Opened before the case is arranged, so the log covers the whole run and the test can search
    // it at the end.
    void SetUp() override { activity_log::openFile(world_.root.file(QStringLiteral("gate.log"))); }
    // Runs before the fixture's members are destroyed, so the log is closed while world_ still
    // exists.
    void TearDown() override { activity_log::close(); }

    // This helper and those it calls return void because a failing ASSERT macro leaves its
    // function with a plain return.
    void arrange(const GateCase& c) {
        if (c.portal != Portal::Missing)
            world_.installPortal(c.portal == Portal::Installed ? "portal" : "");
        if (c.file == VersionFile::Rows)
            world_.writeVersionFile(c.versions);
        else if (c.file == VersionFile::NoRows)
            world_.writeVersionFile({});
        else if (c.file == VersionFile::Broken)
            world_.writeBrokenVersionFile();
        else if (c.file == VersionFile::AccessRows)
            world_.writeVersionFile(c.versions, test::FileFormat::Access);
        else if (c.file == VersionFile::AccessNoRows)
            world_.writeVersionFile({}, test::FileFormat::Access);
        else if (c.file == VersionFile::AccessCut)
            cutVersionFile();
        else if (c.file == VersionFile::AccessHeld)
            holdVersionFile();
        else if (c.file == VersionFile::AccessUsageMap)
            damageVersionFile(access_writer::AccessDamage::TableUsageMap);
        else if (c.file == VersionFile::AccessCatalogUsageMap)
            damageVersionFile(access_writer::AccessDamage::CatalogUsageMap);
        else if (c.file == VersionFile::AccessRowsLost)
            damageVersionFile(access_writer::AccessDamage::RowCount);
        else if (c.file == VersionFile::Jet3Rows)
            world_.writeVersionFile(c.versions, test::FileFormat::AccessJet3);
        else if (c.file == VersionFile::AceRows)
            world_.writeVersionFile(c.versions, test::FileFormat::AccessAce);
        arrangeServer(c);
    }

    // An Access version file that lost its last page, as a copy broken off.
    void cutVersionFile() {
        // Starts from a complete Access file, so the missing end is the only thing wrong with it.
        world_.writeVersionFile({QStringLiteral("V2.0")}, test::FileFormat::Access);
        QFile file(world_.portalFile(QStringLiteral("pversion_2014.mdb")));
        // QFile can resize a file by name without opening it. Only the last 4096 bytes go; the
        // start of the file stays as written.
        ASSERT_TRUE(file.resize(file.size() - 4096));
    }

    // Writes a sound file, lets damagedAccessFile alter its bytes in memory and puts them back in
    // place. The file is not truncated, so the damaged bytes must be at least as long as those
    // read.
    void damageVersionFile(access_writer::AccessDamage damage) {
        world_.writeVersionFile({QStringLiteral("V2.0")}, test::FileFormat::Access);
        QFile file(world_.portalFile(QStringLiteral("pversion_2014.mdb")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray damaged = access_writer::damagedAccessFile(file.readAll(), damage);
        // readAll leaves the position at the end; without going back to the start the damaged copy
        // would be appended and the sound one would stay in front.
        ASSERT_TRUE(file.seek(0));
        // A short write would leave a different damage from the one the case names. The QFile
        // closes on return, which flushes the bytes before the gate reads them.
        ASSERT_EQ(file.write(damaged), damaged.size());
    }

    void holdVersionFile() {
        world_.writeVersionFile({QStringLiteral("V2.0")}, test::FileFormat::Access);
        // The hold can begin only once the file is written, which is why held_ is an optional
        // filled here. It then lasts through the gate's run, until the fixture is destroyed.
        held_.emplace(world_.portalFile(QStringLiteral("pversion_2014.mdb")));
    }

    void arrangeServer(const GateCase& c) {
        // A reference, so the replacements below change the very settings the gate is given later.
        auto& string = world_.settings.connectionString;
        switch (c.server) {
        case Server::Rows:
            world_.serveVersions(c.rows);
            break;
        case Server::Unreachable:
            // Nothing creates the folder "gone", and SQLite does not make missing folders, so the
            // database cannot be opened. The replacement works only while the string holds the
            // path just as serverFile() spells it.
            string.replace(world_.serverFile(), world_.root.path() + QStringLiteral("/gone/x.db"));
            break;
        case Server::NotADatabase:
            // An SQLite database starts with a fixed header, which a run of 'x' bytes lacks, so a
            // query against this file fails.
            world_.root.write(QStringLiteral("server.db"), QByteArray(4096, 'x'));
            break;
        case Server::WithoutTable:
            // Creating an unrelated table makes a real database file, so the connection works and
            // only the lookup of Brev_p_updateversion fails.
            world_.onServer({QStringLiteral("create table other (a int)")});
            break;
        case Server::SecondReadFails:
            // The view computes lastversion as abs() of the smallest 64-bit integer,
            // -9223372036854775808, which has no positive counterpart, so SQLite reports an
            // overflow. The literal is written as -9223372036854775807 - 1 because
            // 9223372036854775808 does not fit an integer. Multiplying rowid by 0 leaves the value
            // alone but ties it to a row. Reads of product and version alone still work.
            world_.onServer(
                {QStringLiteral("create table raw (product nvarchar(50), version nvarchar(20))"),
                 QStringLiteral("insert into raw values ('Zentrova_Main', 'V2.0')"),
                 // Reading lastversion of any row overflows.
                 QStringLiteral(
                     "create view Brev_p_updateversion as select product, version, "
                     "abs(0 * rowid - 9223372036854775807 - 1) as lastversion from raw")});
            break;
        case Server::NoLastVersion:
            // Product and version can be read, but SQLite refuses a statement that asks for
            // lastversion when it is prepared, before any row is fetched.
            world_.onServer(
                {QStringLiteral("create table Brev_p_updateversion (product nvarchar(50), "
                                "version nvarchar(20))"),
                 QStringLiteral(
                     "insert into Brev_p_updateversion values ('Zentrova_Main', 'V2.0')")});
            break;
        case Server::MalformedString:
            // Relies on the string holding exactly "Provider=SQLite"; if that spelling changed,
            // nothing would be replaced and the case would run against a working connection.
            string.replace(QStringLiteral("Provider=SQLite"), QStringLiteral("Provider=Jet4"));
            break;
        }
    }

    test::LauncherWorld world_;
    test::RecordingPageWindow downloads_;
    test::RecordingMessageBoxes messages_;
    test::RecordingStarter starter_;
    test::RecordingProgramEnd end_;
    // Declared after world_ and so destroyed before it: the hold on the version file ends while
    // the world is still there.
    std::optional<test::HeldFile> held_;
};

// Runs once for each row of kCases. OlderOpensPatch, for example, has V1.5 on disk and V2.0 with
// last version V1.9 on the server: the patch page opens, the portal starts and the wait window is
// unloaded once.
TEST_P(VersionGateTable, OpensThePageTheVersionsCallForThenStartsThePortal) {
    const GateCase& c = GetParam();
    arrange(c);
    bool hourglassDuringPage = false;
    // Called while the page counts as open, so the disk changes before the gate carries on. That
    // is how MissingPortalDownloadThenFound ends with a start and PatchPageThenPortalGone with the
    // message.
    downloads_.whileShown = [&](const QString&) {
        hourglassDuringPage = WaitCursor::active();
        if (c.user == User::InstallsPortal)
            world_.installPortal();
        if (c.user == User::RemovesPortal)
            world_.removePortal();
    };
    int waitWindowUnloads = 0;

    // As the program runs it: the server is asked while the wait window is made.
    launcher::gate::VersionGate gate({world_.settings, downloads_, messages_, starter_, end_});
    gate.askAhead();
    gate.run([&] { ++waitWindowUnloads; });

    if (c.page) {
        // ASSERT rather than EXPECT, because the next check reads the first address and must not
        // run on an empty list.
        ASSERT_EQ(downloads_.addresses.size(), 1u);
        EXPECT_EQ(downloads_.addresses[0],
                  QStringLiteral("http://vendor.example/download/C_Zentrova_Main") +
                      QLatin1String(c.page));
    } else {
        EXPECT_TRUE(downloads_.addresses.empty());
    }
    if (c.started) {
        // Comparing the whole list also catches a second start or a wrong path.
        EXPECT_EQ(starter_.started, std::vector<QString>{world_.executable()});
        EXPECT_TRUE(messages_.boxes.empty());
    } else {
        EXPECT_TRUE(starter_.started.empty());
        ASSERT_EQ(messages_.boxes.size(), 1u);
        EXPECT_EQ(messages_.boxes[0].text,
                  QStringLiteral("Zentrova_2022 Not Found.  Try Download Again."));
        EXPECT_EQ(messages_.boxes[0].title, QStringLiteral("Kestrasoft"));
        EXPECT_EQ(messages_.boxes[0].icon, Icon::Critical);
    }
    // Expected on both paths, whether the portal was started or reported as not found.
    EXPECT_EQ(end_.ends, 1);
    // Only a patch page unloads the wait window, after it was closed.
    const bool patchPage = c.page && QLatin1String(c.page).startsWith(QLatin1String("_Patch"));
    // The full download page ".html" does not begin with "_Patch", so a missing portal expects 0
    // here, while "_Patch.html" and "_Patch2.html" expect 1.
    EXPECT_EQ(waitWindowUnloads, patchPage ? 1 : 0);
    // The flag keeps its initial false when no page opens, so this check has force only in cases
    // with a page.
    EXPECT_FALSE(hourglassDuringPage);
    EXPECT_FALSE(WaitCursor::active());

    // Read while the activity log is still open, since TearDown closes it only after the test
    // body.
    QFile log(world_.root.file(QStringLiteral("gate.log")));
    log.open(QIODevice::ReadOnly);
    const QByteArray logged = log.readAll();
    // Checked in every case, including those where the connection fails or its string is
    // malformed.
    EXPECT_FALSE(logged.contains(test::LauncherWorld::secret().toUtf8()));
    // These three damaged files must be named in the log, so that the reason for comparing as
    // empty can be traced to a file. The log is printed if the name is missing.
    if (c.file == VersionFile::AccessUsageMap || c.file == VersionFile::AccessCatalogUsageMap ||
        c.file == VersionFile::AccessRowsLost) {
        // Named as Windows names files: in any case.
        EXPECT_TRUE(QString::fromUtf8(logged).contains(
            world_.portalFile(QStringLiteral("pversion_2014.mdb")), Qt::CaseInsensitive))
            << logged.toStdString();
    }
}

// clang-format off
const GateCase kCases[] = {
    // name                           portal            version file          versions        server                   server rows     user                  page             started
    {"CurrentStartsAtOnce",           Portal::Installed, VersionFile::Rows,    {"V2.0"},       Server::Rows,            kCurrentV20,    User::ClosesPage,     nullptr,         true},
    {"LastVersionOpensPatch2",        Portal::Installed, VersionFile::Rows,    {"V1.9"},       Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch2.html",  true},
    {"OlderOpensPatch",               Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
    {"FirstFileRowCounts",            Portal::Installed, VersionFile::Rows,    {"V2.0", "V1.5"}, Server::Rows,          kCurrentV20,    User::ClosesPage,     nullptr,         true},
    {"NoLastVersionOpensPatch",       Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::Rows,            {{kPortal, "V2.0", std::nullopt}}, User::ClosesPage, "_Patch.html", true},
    {"NoPortalRowNoPage",             Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::Rows,            {{"Brev_Main", "V2.0", "V1.5"}}, User::ClosesPage, nullptr, true},
    {"EmptyFileIsV11Current",         Portal::Installed, VersionFile::NoRows,  {},             Server::Rows,            {{kPortal, "V1.1", "V1.0"}}, User::ClosesPage, nullptr,  true},
    {"EmptyFileIsV11Last",            Portal::Installed, VersionFile::NoRows,  {},             Server::Rows,            {{kPortal, "V2.0", "V1.1"}}, User::ClosesPage, "_Patch2.html", true},
    {"BrokenFileComparesEmpty",       Portal::Installed, VersionFile::Broken,  {},             Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
    {"MissingFileComparesEmpty",      Portal::Installed, VersionFile::Missing, {},             Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
    {"BrokenFileEmptyServerVersion",  Portal::Installed, VersionFile::Broken,  {},             Server::Rows,            {{kPortal, "", "V1.9"}}, User::ClosesPage, nullptr,      true},
    {"PatchPageThenPortalGone",       Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::Rows,            kCurrentV20,    User::RemovesPortal,  "_Patch.html",   false},
    {"MissingPortalDownloadThenFound",Portal::Missing,   VersionFile::Missing, {},             Server::Rows,            kCurrentV20,    User::InstallsPortal, ".html",         true},
    {"MissingPortalStillMissing",     Portal::Missing,   VersionFile::Missing, {},             Server::Rows,            kCurrentV20,    User::ClosesPage,     ".html",         false},
    {"EmptyPortalCountsAsMissing",    Portal::Empty,     VersionFile::Rows,    {"V2.0"},       Server::Rows,            kCurrentV20,    User::ClosesPage,     ".html",         false},
    {"ServerUnreachable",             Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::Unreachable,     {},             User::ClosesPage,     nullptr,         true},
    {"ServerNotADatabase",            Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::NotADatabase,    {},             User::ClosesPage,     nullptr,         true},
    {"ServerWithoutTable",            Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::WithoutTable,    {},             User::ClosesPage,     nullptr,         true},
    {"MalformedConnectionString",     Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::MalformedString, {},             User::ClosesPage,     nullptr,         true},
    {"SecondReadFailsOpensPatch2",    Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::SecondReadFails, {},             User::ClosesPage,     "_Patch2.html",  true},
    {"UnreadableLastVersionPatch2",   Portal::Installed, VersionFile::Rows,    {"V1.5"},       Server::NoLastVersion,   {},             User::ClosesPage,     "_Patch2.html",  true},
    {"AccessFileCurrent",             Portal::Installed, VersionFile::AccessRows, {"V2.0", "V1.5"}, Server::Rows,       kCurrentV20,    User::ClosesPage,     nullptr,         true},
    {"AccessFileLastVersion",         Portal::Installed, VersionFile::AccessRows, {"V1.9"},    Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch2.html",  true},
    {"AccessFileEmptyIsV11",          Portal::Installed, VersionFile::AccessNoRows, {},        Server::Rows,            {{kPortal, "V1.1", "V1.0"}}, User::ClosesPage, nullptr,  true},
    {"AccessFileCutComparesEmpty",    Portal::Installed, VersionFile::AccessCut, {},           Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
    {"Jet3FileLastVersion",           Portal::Installed, VersionFile::Jet3Rows, {"V1.9"},      Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch2.html",  true},
    {"AceFileCurrent",                Portal::Installed, VersionFile::AceRows, {"V2.0"},       Server::Rows,            kCurrentV20,    User::ClosesPage,     nullptr,         true},
    {"AccessFileHeldComparesEmpty",   Portal::Installed, VersionFile::AccessHeld, {},          Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
    {"AccessUsageMapComparesEmpty",   Portal::Installed, VersionFile::AccessUsageMap, {},      Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
    {"AccessCatalogMapComparesEmpty", Portal::Installed, VersionFile::AccessCatalogUsageMap, {}, Server::Rows,          kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
    {"AccessRowsLostComparesEmpty",   Portal::Installed, VersionFile::AccessRowsLost, {},      Server::Rows,            kCurrentV20,    User::ClosesPage,     "_Patch.html",   true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Launcher, VersionGateTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The versions agree, so no page stands between the gate and the start, and the refusal is the
// only thing that can go wrong.
TEST(VersionGate, APortalThatWillNotStartEndsTheLauncherSilently) {
    test::LauncherWorld world;
    world.installPortal();
    world.writeVersionFile({QStringLiteral("V2.0")});
    world.serveVersions(kCurrentV20);
    test::RecordingPageWindow downloads;
    test::RecordingMessageBoxes messages;
    RefusingStarter starter;
    test::RecordingProgramEnd end;

    // Runs without askAhead, so run must also manage when nothing was asked beforehand.
    launcher::gate::VersionGate({world.settings, downloads, messages, starter, end}).run([] {});

    // Exactly one try: a refused start is not repeated, and the program still ends once.
    EXPECT_EQ(starter.tries, 1);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(end.ends, 1);
}

// The four values are an empty address, one without a scheme, one with a scheme other than http,
// and one without a host. With no portal installed the gate needs the download page, and so the
// address.
TEST(VersionGate, AMissingOrMalformedVendorSiteIsASettingError) {
    for (const QString& site :
         {QString(), QStringLiteral("download"), QStringLiteral("ftp://vendor.example/"),
          QStringLiteral("http://")}) {
        SCOPED_TRACE(site.toStdString());
        test::LauncherWorld world; // the portal is not installed
        world.settings.vendorWebSite = site;
        test::RecordingPageWindow downloads;
        test::RecordingMessageBoxes messages;
        test::RecordingStarter starter;
        test::RecordingProgramEnd end;

        launcher::gate::VersionGate({world.settings, downloads, messages, starter, end}).run([] {});

        EXPECT_TRUE(downloads.addresses.empty());
        // Two boxes in a fixed order: first the setting error that names VendorWebSite, then the
        // usual message, because no page opened and the portal is still missing.
        ASSERT_EQ(messages.boxes.size(), 2u);
        EXPECT_TRUE(messages.boxes[0].text.contains(QStringLiteral("VendorWebSite")));
        EXPECT_EQ(messages.boxes[1].text,
                  QStringLiteral("Zentrova_2022 Not Found.  Try Download Again."));
        EXPECT_EQ(end.ends, 1);
    }
}

// A slow server keeps the launcher waiting, never frozen: its events (the
// wait window's painting on Windows) go on until the answer is there.
TEST(VersionGate, WhileASlowServerIsAwaitedTheLaunchersEventsGoOn) {
    test::LauncherWorld world;
    world.installPortal();
    world.writeVersionFile({QStringLiteral("V2.0")});
    world.serveVersions(kCurrentV20);
    // BEGIN EXCLUSIVE fails as busy while another connection holds a lock, so idle connections are
    // closed before the writer asks for the file.
    db::Connection::closeIdleConnections();
    // Another writer holds the server file until the launcher's events let go of it.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(world.serverFile().toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    test::RecordingPageWindow downloads;
    test::RecordingMessageBoxes messages;
    test::RecordingStarter starter;
    test::RecordingProgramEnd end;
    // Starts as true so that the test fails if the timer never fires.
    bool startedBeforeTheAnswer = true;
    // The timer fires on this thread, and only if events are processed while the gate waits. A
    // gate that simply blocked would wait for a lock that only this callback releases.
    QTimer::singleShot(200, [&] {
        // Sampled before the commit, while the server file is still locked and no answer can have
        // arrived.
        startedBeforeTheAnswer = !starter.started.empty();
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });

    launcher::gate::VersionGate gate({world.settings, downloads, messages, starter, end});
    gate.askAhead();
    gate.run([] {});

    EXPECT_FALSE(startedBeforeTheAnswer);
    // Once the lock is gone the server's V2.0 matches the file's V2.0, so the portal starts
    // without a page.
    EXPECT_EQ(starter.started, std::vector<QString>{world.executable()});
    EXPECT_TRUE(downloads.addresses.empty());
    // Closed only after the run, because the timer's callback commits through this handle.
    sqlite3_close(writer);
}
