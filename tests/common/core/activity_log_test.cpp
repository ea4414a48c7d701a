/*
 * Writes to a real log file, closes it and then reads it back to see which lines arrived and in
 * what form. The log file, its rotation and its filter rules belong to the whole process, so each
 * test closes the log before reading, and a test that changes rotation or rules sets them back for
 * the next one. Messages come in both through the log's own functions and through Qt's logging
 * macros.
 */
#include "common/core/activity_log.h"
#include "common/core/failure.h"
#include "common/db/connection.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zentrova;

namespace {

// A file that cannot be opened reads as empty text. Checks for absent text would pass on that, so
// each log read here is also checked for some text that must be present.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(ActivityLog, RecordsWhatQtLogsMaskedAndWithoutTheSecretsArea) {
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("portal.log"));
    activity_log::openFile(path);
    // The line break must come out as " | ", so that one message stays on one line of the log.
    activity_log::message(QStringLiteral("Type Name"), QStringLiteral("Type Name.\r\nsecond line"));
    activity_log::failure(QStringLiteral("brev (h): login failed"), lcDb);
    qWarning("plain warning from anywhere");
    // This one critical message is expected to be dropped, while the next shows that other
    // critical messages are kept.
    qCritical("EnableNonClientDpiScaling() failed for HWND 0x1f00 (120)");
    qCritical("a critical report that stays");
    // The braces make the semicolon part of the password. A mask that stopped at the first
    // semicolon would leave "b}" in the log, whereas "User Id=u" after the closing brace has to
    // stay readable.
    qCInfo(lcLogin) << "connecting with Provider=sqloledb;Data Source=h;Password={a;b};User Id=u";
    qCWarning(lcSecrets) << "the secret area is off";
    try {
        // The database file has no tables, so the connection opens and the query fails. The logged
        // failure must name the table but not show the password from the connection string.
        auto connection = db::Connection::open(QStringLiteral("brev"),
                                               QStringLiteral("Provider=SQLite;Data Source=") +
                                                   dir.write(QStringLiteral("s.db"), {}) +
                                                   QStringLiteral(";Password=Sup3rSecret"),
                                               db::DriverSettings{});
        connection.query(QStringLiteral("select * from no_such_table"));
        ADD_FAILURE() << "the statement should fail";
    } catch (const db::DbError& error) {
        logFailure(Failure::from(error)); // a failure nobody is shown is logged by its catcher
    }
    activity_log::close();
    // Qt still accepts this warning, but it must not reach the closed file.
    qWarning("after the log closed");

    const QString log = readAll(path);
    const struct {
        const char* text;
        bool present;
    } expectations[] = {
        {"ui message [Type Name] Type Name. | second line", true},
        {"db warning failure brev (h): login failed", true},
        {"default warning plain warning from anywhere", true},
        {"login connecting with Provider=sqloledb;Data Source=h;Password=****", true},
        {"User Id=u", true},
        {"no_such_table", true},
        {"Sup3rSecret", false},
        {"a;b", false},
        {"the secret area is off", false},
        {"after the log closed", false},
        {"default critical a critical report that stays", true},
        {"EnableNonClientDpiScaling", false},
    };
    for (const auto& e : expectations)
        EXPECT_EQ(log.contains(QLatin1String(e.text)), e.present) << e.text << "\n"
                                                                  << log.toStdString();
}

// The 40 messages alone come to 1110 bytes, more than three files of 200 bytes can hold, so the
// oldest lines have to be dropped.
TEST(ActivityLog, RotatesBySizeAndKeepsAFewFiles) {
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("tool.log"));
    activity_log::setRotation({.maxBytes = 200, .keepFiles = 3});
    activity_log::openFile(path);
    for (int line = 0; line < 40; ++line)
        activity_log::note(QStringLiteral("line %1 of the rotation test").arg(line));
    activity_log::close();
    // Puts the default rotation back, since the setting outlasts this log file.
    activity_log::setRotation({});

    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("tool*.log")}, QDir::Files, QDir::Name);
    // The limit of three counts the file being written: tool.log and two numbered ones.
    EXPECT_EQ(files, (QStringList{QStringLiteral("tool.1.log"), QStringLiteral("tool.2.log"),
                                  QStringLiteral("tool.log")}));
    // The newest line must be in the file without a number.
    EXPECT_TRUE(readAll(path).contains(QStringLiteral("line 39 ")));
    for (const QString& file : files) {
        EXPECT_TRUE(readAll(dir.file(file)).contains(QStringLiteral("of the rotation test")));
        // The size may pass maxBytes by up to 100 bytes, which leaves room for a line that crosses
        // the limit.
        EXPECT_LE(QFileInfo(dir.file(file)).size(), 200 + 100) << file.toStdString();
    }
}

TEST(ActivityLog, RulesOfTheSettingsOpenAnAreaButNeverTheSecrets) {
    // The first case shows the defaults: debug lines of the database area are off and info lines
    // of the web area are on. The third has blanks around the rules and a semicolon at the end,
    // which must not matter. The last two try to open the secrets area, by wildcard and by name.
    const struct {
        const char* rules;
        bool dbDebug;
        bool webInfo;
    } cases[] = {
        {"", false, true},
        {"zentrova.db.debug=true", true, true},
        {" zentrova.db.debug=true ; zentrova.web=false ;", true, false},
        {"*=true", true, true},
        {"zentrova.*=true;zentrova.secrets=true;zentrova.secrets.warning=true", true, true},
    };
    for (const auto& c : cases) {
        test::TempFolder dir;
        const QString path = dir.file(QStringLiteral("portal.log"));
        activity_log::openFile(path);
        activity_log::applyRules(QLatin1String(c.rules));
        qCDebug(lcDb) << "db detail";
        qCInfo(lcWeb) << "web page";
        qCWarning(lcSecrets) << "secret value";
        qCDebug(lcSecrets) << "secret detail";
        activity_log::close();
        // Clears the rules so that the next case starts from the defaults.
        activity_log::applyRules({});

        const QString log = readAll(path);
        // The first "db" is the area's name as the log writes it, the rest is the message.
        EXPECT_EQ(log.contains(QLatin1String("db db detail")), c.dbDebug) << c.rules;
        EXPECT_EQ(log.contains(QLatin1String("web web page")), c.webInfo) << c.rules;
        EXPECT_FALSE(log.contains(QLatin1String("secret"))) << c.rules;
    }
}
