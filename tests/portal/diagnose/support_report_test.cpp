/*
 * Makes support reports on a simulated PC, unpacks the archives and reads what a recipient would
 * see. LoggedInPc plants passwords and home folder paths in the settings and logs, and write()
 * produces the archive from them with the fixture's fixed clock. unpacked() turns the archive into
 * a map from file name to text, which the tests search. They look for what must be kept, such as
 * harmless log lines and user names, and for what must be masked. Logs and places can be changed
 * between construction and write(), since write() reads them when called.
 */
#include "portal/diagnose/support_report.h"
#include "tests/portal/support/portal_fixture.h"
#include "tests/support/zip_check.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::portal;
using namespace zentrova::portal::diagnose;

namespace {

// The demo's login passwords and settings' passwords of the kinds a real
// installation has.
const QStringList kPasswords{QStringLiteral("1234"), QStringLiteral("5678"),
                             QStringLiteral("demo-pictures"), QStringLiteral("launch-pass-77")};

// A PC where a student of the demo academy is logged in, whose programs have
// logged with passwords and the home folder in their lines. The home folder
// holds the whole test PC, so every path the report names lies under it.
struct LoggedInPc {
    // Two of kPasswords come from the configuration text here, as the Ftp password and inside the
    // Launcher connection string. The other two are written to the settings store in the body.
    LoggedInPc()
        : portal(QStringLiteral("12345678"),
                 QStringLiteral("[Odbc]\nLoginTimeoutSeconds=2\n[Ftp]\nPassword=demo-pictures\n"
                                "[Launcher]\nConnection=Provider=sqloledb;Data Source=db,1433;"
                                "Initial Catalog=Kestra;User Id=sa;Password=launch-pass-77\n")) {
        portal.settings().write(keys::BrevantaUserID, QStringLiteral("kim"));
        portal.settings().write(keys::BrevantaPassword, QStringLiteral("1234"));
        portal.settings().write(keys::CorvanePassword, QStringLiteral("5678"));
        // The folder values come in the order logs, target, home. Home is the parent of the other
        // two, so the log texts below can be built from it and the archive's own path lies under
        // it too.
        places = {portal.folder.file(QStringLiteral("logs/")),
                  portal.folder.file(QStringLiteral("Desktop/")), portal.folder.path()};
        const QString home = places.homeFolder;
        // Each line tests a different rule: a password standing alone with no key before it, one
        // inside a connection string, a path with native separators, and Korean text that must
        // come through unharmed. %1 is the home folder as Qt writes it, %2 the same folder with
        // the platform's separators.
        writeLog(QStringLiteral("Zentrova_2022_2.log"),
                 QStringLiteral("09:30 [login] kim typed 5678 into the name box\n"
                                "09:31 [db] open Provider=SQLite;PWD=1234;Data Source=%1/c.db\n"
                                "09:32 [launch] %2\\Desktop\\course.exe\n"
                                "09:33 [ui] 한국어로 된 알림\n")
                     .arg(home, QDir::toNativeSeparators(home)));
        // Logs with a number before the extension are older ones; they belong in the report as
        // well and need the same masking.
        writeLog(QStringLiteral("Zentrova_2022.1.log"),
                 QStringLiteral("an older launcher line, Password=launch-pass-77\n"));
        // No key such as "Password=" marks the secret here, so it can be recognised by its value
        // alone.
        writeLog(QStringLiteral("Fennimo_2016_Down.log"),
                 QStringLiteral("ftp login demo / demo-pictures refused\n"));
        writeLog(QStringLiteral("Swepto_2016.2.log"), QStringLiteral("the oldest remover line\n"));
        // Must stay out of the archive; the exact listing in the first test would show it as an
        // extra entry.
        writeLog(QStringLiteral("Unrelated.log"), QStringLiteral("not one of ours\n"));
    }

    // Replaces the whole file, so a second call with the same name drops the earlier lines. The
    // ASSERT needs a function returning void, which is why the constructor writes its logs through
    // this helper. QFile does not create folders, so the log folder has to exist already.
    void writeLog(const QString& name, const QString& text) {
        QFile file(QDir(places.logFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // The date in the archive's name comes from the fixture's clock, so the tests can expect
    // 2026-12-15 on any day.
    SupportReport write() {
        return writeSupportReport(installationOf(portal.context()),
                                  portal.context().settings.store(), places, portal.clock.now());
    }

    test::PortalFixture portal;
    // A test may change these before calling write(), as the last one does with the target folder.
    ReportPlaces places;
};

// Unpacks the archive with Python's zipfile and gives each file's text.
std::map<QString, QString> unpacked(const QString& zipPath, const QString& folder,
                                    QStringList* listing = nullptr) {
    // The folder should be a fresh one for each archive: the loop below reads whatever lies in it,
    // including files left from an earlier unpacking.
    const test::Unzipped zip = test::unzipWithPython(zipPath, folder);
    EXPECT_TRUE(zip.ok) << zip.error.toStdString();
    if (listing)
        *listing = zip.files;
    std::map<QString, QString> texts;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Keys are relative with forward slashes, for example "logs/Swepto_2016.2.log". The file
        // is opened without text mode, so line ends stay as stored and the tests can check for
        // \r\n.
        texts[QDir(folder).relativeFilePath(file.fileName())] = QString::fromUtf8(file.readAll());
    }
    return texts;
}

} // namespace

TEST(SupportReport, HoldsTheReportLogsAndSettingsWithNoPasswordOrHomeFolder) {
    ZENTROVA_SKIP_WITHOUT_ZIP_READERS();
    LoggedInPc pc;
    const SupportReport report = pc.write();
    ASSERT_TRUE(report.error.isEmpty()) << report.error.toStdString();
    EXPECT_EQ(
        report.zipPath,
        QDir(pc.places.targetFolder).filePath(QStringLiteral("Zentrova-support-2026-12-15.zip")));
    // This is the result of the checks inside the report, separate from error, which tells whether
    // the archive could be written.
    EXPECT_EQ(report.exitCode, 0);

    QStringList listing;
    const auto files =
        unpacked(report.zipPath, pc.portal.folder.file(QStringLiteral("unpacked/")), &listing);
    // Entries carry more after the file name; section() keeps the part before the first blank.
    // This works because no name in the archive contains one.
    for (QString& entry : listing)
        entry = entry.section(QLatin1Char(' '), 0, 0);
    // The order counts as well: the report and settings come before the logs, and a program's
    // current log before its older one.
    EXPECT_EQ(listing,
              QStringList({QStringLiteral("report.txt"), QStringLiteral("settings-store.txt"),
                           QStringLiteral("logs/Zentrova_2022_2.log"),
                           QStringLiteral("logs/Zentrova_2022.1.log"),
                           QStringLiteral("logs/Fennimo_2016_Down.log"),
                           QStringLiteral("logs/Swepto_2016.2.log")}));
    // The listing and the unpacked files are counted separately, so an entry that was listed but
    // not extracted is caught before the at() calls below, which throw on a missing name.
    ASSERT_EQ(files.size(), 6u);

    const QString& checks = files.at(QStringLiteral("report.txt"));
    EXPECT_TRUE(checks.contains(QLatin1String("Everything a login needs works.")))
        << checks.toStdString();
    EXPECT_TRUE(checks.contains(QLatin1String("[ok] settings store"))) << checks.toStdString();
    const QString& settings = files.at(QStringLiteral("settings-store.txt"));
    // The user name stays readable, a password keeps its key but shows ****, and a key without a
    // value is listed as not set instead of being left out.
    for (const char* line : {"Brevanta\\General Information\\UserID=kim\r\n",
                             "Brevanta\\General Information\\Password=****\r\n",
                             "Corvane2013\\General Information\\Password=****\r\n",
                             "KestraUser\\General Information\\AcademyType (not set)\r\n"})
        EXPECT_TRUE(settings.contains(QLatin1String(line))) << line << "\n"
                                                            << settings.toStdString();
    const QString& portalLog = files.at(QStringLiteral("logs/Zentrova_2022_2.log"));
    // Masking must replace just the secret or the folder: "typed 5678 into" becomes "typed ****
    // into", and the home folder becomes ~ with the rest of the path kept in its own style of
    // separators.
    for (const QString& line :
         {QStringLiteral("kim typed **** into the name box"),
          QStringLiteral("PWD=****;Data Source=~/c.db"),
          QStringLiteral("[launch] ~\\Desktop\\course.exe"), QStringLiteral("한국어로 된 알림")})
        EXPECT_TRUE(portalLog.contains(line)) << line.toStdString() << "\n"
                                              << portalLog.toStdString();

    const QString home = pc.places.homeFolder;
    // Goes through every file in the archive, so a secret planted in one place is also caught if
    // it turns up in another.
    for (const auto& [name, text] : files) {
        for (const QString& password : kPasswords)
            EXPECT_FALSE(text.contains(password))
                << name.toStdString() << " shows " << password.toStdString() << "\n"
                << text.toStdString();
        // On Windows the two forms differ in their slashes and paths ignore case, hence both forms
        // and the case-insensitive search.
        for (const QString& form : {home, QDir::toNativeSeparators(home)})
            EXPECT_FALSE(text.contains(form, Qt::CaseInsensitive))
                << name.toStdString() << " shows the home folder\n"
                << text.toStdString();
    }
}

// Made again in the same portal (the same day), the report replaces the
// first with what the logs hold now.
TEST(SupportReport, MadeAgainReplacesTheDaysReport) {
    ZENTROVA_SKIP_WITHOUT_ZIP_READERS();
    LoggedInPc pc;
    ASSERT_TRUE(pc.write().error.isEmpty());
    // Changes one log between the two reports, so its text tells which of them the archive holds.
    pc.writeLog(QStringLiteral("Swepto_2016.2.log"), QStringLiteral("a line written since\n"));
    const SupportReport again = pc.write();
    ASSERT_TRUE(again.error.isEmpty()) << again.error.toStdString();
    // Exactly one file may remain: neither a second archive under another name nor a leftover
    // working file.
    EXPECT_EQ(QDir(pc.places.targetFolder).entryList(QDir::Files),
              QStringList{QStringLiteral("Zentrova-support-2026-12-15.zip")});
    // Unpacked with the second report's path, into a folder of its own.
    const auto files = unpacked(again.zipPath, pc.portal.folder.file(QStringLiteral("again/")));
    EXPECT_EQ(files.at(QStringLiteral("logs/Swepto_2016.2.log")),
              QStringLiteral("a line written since\n"));
}

// Nothing is unpacked here, so this test also runs where the zip readers are absent.
TEST(SupportReport, ADesktopThatCannotBeWrittenIsNamedAndLeavesNoFile) {
    LoggedInPc pc;
    // A file where the desktop folder should be.
    pc.places.targetFolder = pc.portal.folder.write(QStringLiteral("not-a-folder"), "x");
    const SupportReport report = pc.write();
    EXPECT_FALSE(report.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(report.zipPath));
}
