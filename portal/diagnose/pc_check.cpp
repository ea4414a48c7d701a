#include "portal/diagnose/pc_check.h"

#include "common/core/activity_log.h"
#include "common/core/secret_mask.h"
#include "common/core/vendor_pages.h"
#include "common/db/connection.h"
#include "common/db/driver_config.h"
#include "common/localdb/version_file.h"
#include "common/platform/drive_paths.h"
#include "common/platform/odbc_drivers.h"
#include "common/platform/settings_store.h"
#include "common/sound/sound.h"
#include "portal/base/server_directory.h"
#include "portal/base/settings_keys.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/update_check.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTextStream>
#include <curl/curl.h>

namespace zentrova::portal::diagnose {
namespace {

using namespace std::chrono_literals;
using checks::Check;
using checks::Outcome;

constexpr auto kLocalLimit = 5s;
// A server check waits for a login that may take the whole login time limit.
constexpr auto kServerMargin = 4s;
const QString kMainServiceSetting = QStringLiteral("Server/MainServiceConnection");
const QString kPortalVersionFile = QStringLiteral("pVersion_2014.mdb");

// A check that could not go on: the outcome it ends with.
struct Stop {
    Outcome outcome;
};

int exitCodeFor(const db::DbError& error, bool atLogin) {
    switch (error.outcome()) {
    case db::DbError::Outcome::NotReached:
        return ServerNotReached;
    case db::DbError::Outcome::TimedOut:
        return ServerNoAnswer;
    case db::DbError::Outcome::Answered:
        break;
    }
    return atLogin ? LoginRefused : ServerError;
}

QString milliseconds(const QElapsedTimer& timer) {
    return QStringLiteral("%1 ms").arg(timer.elapsed());
}

// One server connection: the login, the server's version and one round trip.
class ServerProbe {
public:
    explicit ServerProbe(db::DriverSettings driver) : driver_(std::move(driver)) {}

    // A line for the report; throws Stop when the server cannot be used.
    QString probe(const QString& role, const QString& connectionString) {
        QString where;
        try {
            where = db::ConnectionString::parse(connectionString, role).describe();
        } catch (const db::ConnectionStringError& error) {
            throw Stop{Outcome::failed(error.detail(), SettingsInvalid)};
        }
        QElapsedTimer login;
        login.start();
        std::optional<db::Connection> connection;
        try {
            connection.emplace(db::Connection::open(role, connectionString, driver_));
        } catch (const db::DbError& error) {
            throw Stop{Outcome::failed(QStringLiteral("%1 (%2): not usable after %3: %4")
                                           .arg(role, where, milliseconds(login), error.detail()),
                                       exitCodeFor(error, true))};
        }
        const QString loginTime = milliseconds(login);
        try {
            const QString version =
                connection
                    ->query(
                        QStringLiteral("select %1 as v").arg(connection->dialect().serverVersion()))
                    .first()
                    .text(QStringLiteral("v"))
                    .simplified();
            QElapsedTimer roundTrip;
            roundTrip.start();
            connection->query(QStringLiteral("select 1 as one"));
            return QStringLiteral("%1 (%2): reached, login %3, one round trip %4, %5")
                .arg(role, where, loginTime, milliseconds(roundTrip), version);
        } catch (const db::DbError& error) {
            throw Stop{
                Outcome::failed(QStringLiteral("%1 (%2): %3").arg(role, where, error.detail()),
                                exitCodeFor(error, false))};
        }
    }

private:
    db::DriverSettings driver_;
};

// The roles the server directory gives, as the portal would find them;
// throws Stop when the lookup fails.
ServerRoles lookUpRoles(const DeploymentConfig& config, const db::DriverSettings& driver) {
    try {
        const auto answer = findServerRoles(config, driver);
        if (!answer)
            throw Stop{Outcome::failed(
                QStringLiteral("the server directory has no row for this academy server"),
                ServerError)};
        return answer->roles;
    } catch (const db::DbError& error) {
        throw Stop{Outcome::failed(QStringLiteral("server directory lookup: ") + error.detail(),
                                   exitCodeFor(error, false))};
    } catch (const db::ConnectionStringError& error) {
        throw Stop{Outcome::failed(error.detail(), SettingsInvalid)};
    }
}

std::vector<std::pair<QString, QString>> namedRoles(const ServerRoles& roles) {
    return {{QStringLiteral("brev"), roles.brev},
            {QStringLiteral("KestraKorea"), roles.KestraKorea},
            {QStringLiteral("Kestratable"), roles.Kestratable},
            {QStringLiteral("KestraData"), roles.KestraData},
            {QStringLiteral("KestraMall"), roles.KestraMall},
            {QStringLiteral("KestraUpdate"), roles.KestraUpdate}};
}

// Whether the academy's tables are there, asked without writing anything.
QString academyTables(const QString& kestratable, const db::DriverSettings& driver,
                      const QString& academyNo) {
    if (academyNo.isEmpty())
        return QStringLiteral("academy tables: no academy has logged in on this PC yet");
    const QStringList tables{QStringLiteral("C_") + academyNo, QStringLiteral("CCTV_") + academyNo};
    try {
        auto connection = db::Connection::open(QStringLiteral("Kestratable"), kestratable, driver);
        for (const QString& table : tables)
            connection.query(QStringLiteral("select * from %1 where 1 = 0").arg(table));
    } catch (const db::DbError& error) {
        const int code = exitCodeFor(error, false);
        throw Stop{
            Outcome::failed(QStringLiteral("academy %1 tables (%2): %3")
                                .arg(academyNo, tables.join(QStringLiteral(", ")), error.detail()),
                            code == ServerError ? AcademyTablesMissing : code)};
    }
    return QStringLiteral("academy %1 tables: %2 are there")
        .arg(academyNo, tables.join(QStringLiteral(", ")));
}

Outcome checkServers(const DeploymentConfig& config, const QString& academyNo) {
    const db::DriverSettings driver = db::driverSettingsFrom(config);
    ServerProbe probe(driver);
    QStringList lines;
    try {
        const QString mainService = config.text(kMainServiceSetting);
        lines << probe.probe(kMainServiceSetting, mainService);
        const ServerRoles roles = lookUpRoles(config, driver);
        QStringList probed{mainService};
        for (const auto& [role, connectionString] : namedRoles(roles)) {
            if (probed.contains(connectionString)) {
                lines << role + QStringLiteral(": the same server as ") +
                             (connectionString == mainService ? kMainServiceSetting
                                                              : QStringLiteral("a role above"));
                continue;
            }
            probed << connectionString;
            lines << probe.probe(role, connectionString);
        }
        lines << academyTables(roles.Kestratable, driver, academyNo);
    } catch (Stop& stop) {
        lines << stop.outcome.detail;
        stop.outcome.detail = lines.join(QLatin1Char('\n'));
        return stop.outcome;
    }
    return Outcome::passed(lines.join(QLatin1Char('\n')));
}

Outcome checkProgram(const Installation& installation) {
    return Outcome::noted(QStringLiteral("%1 %2\nprogram folder: %3\nsettings file: %4")
                              .arg(QCoreApplication::applicationName(),
                                   QCoreApplication::applicationVersion(),
                                   QDir::toNativeSeparators(installation.programFolder),
                                   QDir::toNativeSeparators(installation.configPath)));
}

bool isPasswordKey(const QString& key) {
    return key.contains(QLatin1String("password")) || key.endsWith(QLatin1String("/pwd"));
}

Outcome checkSettings(const Installation& installation) {
    if (!installation.config)
        return Outcome::failed(installation.configError, SettingsInvalid);
    const DeploymentConfig& config = *installation.config;
    QStringList lines;
    for (const QString& key : config.keys())
        lines << key + QLatin1Char('=') +
                     (isPasswordKey(key) ? QStringLiteral("****") : maskSecrets(config.text(key)));
    try {
        db::ConnectionString::parse(config.text(kMainServiceSetting), kMainServiceSetting);
    } catch (const db::ConnectionStringError& error) {
        lines << error.detail();
        return Outcome::failed(lines.join(QLatin1Char('\n')), SettingsInvalid);
    }
    return Outcome::passed(lines.join(QLatin1Char('\n')));
}

// A registered name, or (for drivers given by their library) a file.
bool isRegistered(const QString& driver, const QStringList& registered) {
    return registered.contains(driver, Qt::CaseInsensitive) || QFileInfo(driver).isFile();
}

Outcome checkDrivers(const DeploymentConfig& config) {
    const db::DriverSettings driver = db::driverSettingsFrom(config);
    const QStringList registered = platform::registeredOdbcDrivers();
    QStringList lines;
    bool missing = false;
    const auto describe = [&](const QString& use, const QString& name, bool needed) {
        const bool found = isRegistered(name, registered);
        missing = missing || (needed && !found);
        lines << QStringLiteral("%1: \"%2\" %3%4")
                     .arg(use, name,
                          found ? QStringLiteral("registered") : QStringLiteral("NOT registered"),
                          needed ? QStringLiteral(" (the main service connection uses it)")
                                 : QString());
    };
    bool mainIsSqlite = false;
    try {
        mainIsSqlite =
            db::ConnectionString::parse(config.text(kMainServiceSetting), kMainServiceSetting)
                .isSqlite();
    } catch (const db::ConnectionStringError&) {
        // the settings check names it
    }
    describe(QStringLiteral("SQL Server"), driver.sqlServerDriver, !mainIsSqlite);
    describe(QStringLiteral("SQLite"), driver.sqliteDriver, mainIsSqlite);
    lines << QStringLiteral("registered: ") + registered.join(QStringLiteral(", "));
    return missing ? Outcome::failed(lines.join(QLatin1Char('\n')), DriverMissing)
                   : Outcome::passed(lines.join(QLatin1Char('\n')));
}

// The server's program list, for the versions the installed files are
// compared with; empty (with the reason) when the server cannot give it.
db::Result serverPrograms(const DeploymentConfig& config, QString& problem) {
    try {
        const db::DriverSettings driver = db::driverSettingsFrom(config);
        const auto answer = findServerRoles(config, driver);
        if (!answer) {
            problem = QStringLiteral("no server directory row");
            return {};
        }
        auto brev = db::Connection::open(QStringLiteral("brev"), answer->roles.brev, driver);
        return brev.query(QStringLiteral("select * from ZTV_Program"));
    } catch (const std::exception& error) {
        problem = QString::fromUtf8(error.what());
        return {};
    }
}

Outcome checkVersionFiles(const Installation& installation) {
    const DeploymentConfig& config = *installation.config;
    const platform::DrivePaths drives = config.drivePaths();
    QStringList paths{platform::DrivePaths::under(installation.programFolder, kPortalVersionFile)};
    QStringList serverVersions{QString()};
    QString problem;
    const db::Result programs = serverPrograms(config, problem);
    const catalog::CourseTable courses(catalog::CourseNames::fromConfig(config));
    for (const db::Row& row : programs.rows) {
        const auto course = catalog::checkedCourse(row, courses);
        if (!course || course->versionFile.isEmpty())
            continue;
        const QString path = drives.toHost(course->installFolder + course->versionFile);
        if (!QFileInfo::exists(path))
            continue; // not installed
        const QString serverVersion = row.text(QStringLiteral("Version"));
        if (const qsizetype known = paths.indexOf(path); known >= 0) {
            serverVersions[known] = serverVersion;
            continue;
        }
        paths << path;
        serverVersions << serverVersion;
    }
    QStringList lines;
    if (!problem.isEmpty())
        lines << QStringLiteral("the server's versions are not known: ") + problem;
    bool unreadable = false;
    const std::vector<localdb::VersionRead> reads =
        localdb::readVersionRows(paths, localdb::VersionRow::First);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const localdb::VersionRead& read = reads[std::size_t(i)];
        const QString file = QDir::toNativeSeparators(paths[i]);
        if (!QFileInfo::exists(paths[i])) {
            lines << file + QStringLiteral(": missing");
            continue;
        }
        if (read.error) {
            unreadable = true;
            lines << QStringLiteral("%1: cannot be read: %2")
                         .arg(file, QString::fromUtf8(read.error->what()));
            continue;
        }
        const QString installed = read.row
                                      ? read.row->version
                                      : localdb::versionOfEmptyFile() + QStringLiteral(" (no row)");
        QString line = QStringLiteral("%1: %2").arg(file, installed);
        if (!serverVersions[i].isEmpty())
            line += QStringLiteral(", server %1%2")
                        .arg(serverVersions[i], read.row && read.row->version == serverVersions[i]
                                                    ? QStringLiteral(" (current)")
                                                    : QStringLiteral(" (behind)"));
        lines << line;
    }
    return unreadable ? Outcome::failed(lines.join(QLatin1Char('\n')), VersionFileUnreadable)
                      : Outcome::passed(lines.join(QLatin1Char('\n')));
}

Outcome checkSettingsStore(platform::SettingsStore& store) {
    const QString application = QStringLiteral("Zentrova Check");
    const QString section = QString::fromLatin1(kGeneralInformation);
    const QString key = QStringLiteral("Probe");
    const QString value = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    const QString userId =
        store.ReadSetting(QString::fromLatin1(keys::BrevantaUserID.application), section,
                          QString::fromLatin1(keys::BrevantaUserID.key));
    if (!store.WriteSetting(application, section, key, value) ||
        store.ReadSetting(application, section, key) != value)
        return Outcome::failed(QStringLiteral("a test key could not be written"),
                               SettingsStoreFailed);
    if (!store.DeleteSetting(application, section, key) ||
        !store.ReadSetting(application, section, key).isNull())
        return Outcome::failed(QStringLiteral("a test key could not be removed"),
                               SettingsStoreFailed);
    return Outcome::passed(QStringLiteral("a test key was written, read and removed; last user: %1")
                               .arg(userId.isEmpty() ? QStringLiteral("none") : userId));
}

Outcome checkVendorSite(const DeploymentConfig& config) {
    const QString site = vendor_pages::site(config);
    if (!vendor_pages::isWebSite(site))
        return Outcome::noted(QStringLiteral("no vendor web site is set: ") + site);
    CURL* curl = curl_easy_init();
    if (!curl)
        return Outcome::noted(QStringLiteral("no web client"));
    const QByteArray address = site.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     long(std::chrono::milliseconds(kLocalLimit).count()) - 500);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        return Outcome::noted(QStringLiteral("%1 not reached: %2")
                                  .arg(site, QString::fromUtf8(curl_easy_strerror(code))));
    return Outcome::passed(QStringLiteral("%1 answered (HTTP %2)").arg(site).arg(status));
}

Outcome checkFreeSpace(const QString& folder) {
    constexpr qint64 kLowBytes = 500ll * 1024 * 1024;
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return Outcome::noted(QStringLiteral("the drive of %1 cannot be read").arg(folder));
    const qint64 free = storage.bytesAvailable();
    const QString text = QStringLiteral("%1 MiB free on %2")
                             .arg(free / (1024 * 1024))
                             .arg(QDir::toNativeSeparators(storage.rootPath()));
    return free < kLowBytes ? Outcome::noted(text + QStringLiteral(" (low)"))
                            : Outcome::passed(text);
}

Outcome checkSound() {
    const QStringList outputs = sound::soundOutputs();
    return outputs.isEmpty() ? Outcome::noted(QStringLiteral("no sound output"))
                             : Outcome::passed(outputs.join(QLatin1Char('\n')));
}

} // namespace

std::vector<Check> portalChecks(const Installation& installation, platform::SettingsStore& store) {
    std::vector<Check> all{
        {QStringLiteral("program"), 1, kLocalLimit,
         [installation] { return checkProgram(installation); }},
        {QStringLiteral("deployment settings"), SettingsInvalid, kLocalLimit,
         [installation] { return checkSettings(installation); }},
    };
    if (installation.config) {
        const DeploymentConfig& config = *installation.config;
        const std::chrono::milliseconds serverLimit =
            std::chrono::seconds(db::driverSettingsFrom(config).loginTimeoutSeconds) +
            kServerMargin;
        const QString academyNo =
            store.ReadSetting(QString::fromLatin1(keys::CorvaneAcademyNo.application),
                              QString::fromLatin1(kGeneralInformation),
                              QString::fromLatin1(keys::CorvaneAcademyNo.key));
        all.push_back({QStringLiteral("ODBC drivers"), DriverMissing, kLocalLimit,
                       [config] { return checkDrivers(config); }});
        all.push_back({QStringLiteral("academy servers"), ServerNotReached, serverLimit,
                       [config, academyNo] { return checkServers(config, academyNo); }});
        all.push_back({QStringLiteral("version files"), VersionFileUnreadable, serverLimit,
                       [installation] { return checkVersionFiles(installation); }});
        all.push_back({QStringLiteral("vendor web site"), 1, kLocalLimit,
                       [config] { return checkVendorSite(config); }});
    }
    // The store may wait a few seconds for another program's lock.
    all.push_back({QStringLiteral("settings store"), SettingsStoreFailed, kLocalLimit + 2s,
                   [&store] { return checkSettingsStore(store); }});
    all.push_back({QStringLiteral("free space"), 1, kLocalLimit,
                   [folder = installation.programFolder] { return checkFreeSpace(folder); }});
    all.push_back({QStringLiteral("sound output"), 1, kLocalLimit, [] { return checkSound(); }});
    return all;
}

int diagnose(const QString& configPath, const QString& programFolder,
             platform::SettingsStore& store, QTextStream& out) {
    Installation installation{configPath, std::nullopt, QString(),
                              QDir(programFolder).absolutePath() + QLatin1Char('/')};
    try {
        installation.config = DeploymentConfig::load(configPath);
    } catch (const std::exception& error) {
        installation.configError = QString::fromUtf8(error.what());
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::vector<checks::Result> results = checks::runAll(portalChecks(installation, store));
    const QString report = checks::report(
        QStringLiteral("Check of this PC, %1")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        results);
    out << report;
    out.flush();
    activity_log::note(report);
    return checks::exitCodeOf(results);
}

} // namespace zentrova::portal::diagnose
