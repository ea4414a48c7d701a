#pragma once

#include "common/db/connection.h"
#include "common/localdb/local_database.h"
#include "launcher/gate/launcher_settings.h"
#include "tests/support/temp_env.h"
#include "tests/support/version_files.h"

#include <QFile>
#include <QStringList>
#include <optional>
#include <vector>

namespace zentrova::test {

// One row of the server's version table; a missing lastversion is NULL.
struct VersionRow {
    QString product;
    QString version;
    std::optional<QString> lastVersion;
};

// What the launcher finds: a drive folder holding (or not) the portal and its
// version file, and an SQLite file as the server, reached through ODBC.
class LauncherWorld {
public:
    LauncherWorld() {
        settings.drives.mapDrive(QLatin1Char('C'), root.file(QStringLiteral("c")));
        settings.connectionString = QStringLiteral("Provider=SQLite;Data Source=\"%1\";Password=%2")
                                        .arg(serverFile(), secret());
        settings.vendorWebSite = QStringLiteral("http://vendor.example/");
        root.write(QStringLiteral("server.db"), {}); // an empty server; a missing one is not made
    }
    ~LauncherWorld() { db::Connection::closeIdleConnections(); }

    // The password in the connection string, which no log may show.
    static QString secret() { return QStringLiteral("Wx9-secret"); }

    // The drive names differ in letter case from the launcher's fixed path,
    // as they may on a Windows drive.
    QString portalFile(const QString& name) const {
        return root.file(QStringLiteral("c/Meridan/Zentrova_Main/") + name);
    }
    QString executable() const { return portalFile(QStringLiteral("Zentrova_2022_2.exe")); }
    QString serverFile() const { return root.file(QStringLiteral("server.db")); }

    void installPortal(const QByteArray& bytes = "portal") const {
        root.write(QStringLiteral("c/Meridan/Zentrova_Main/Zentrova_2022_2.exe"), bytes);
    }
    void removePortal() const { QFile::remove(executable()); }
    // The stand-in portal program, which notes how it was started.
    void installStandInPortal() const {
        QFile stand(QStringLiteral(ZENTROVA_STAND_IN_PORTAL));
        installPortal(stand.open(QIODevice::ReadOnly) ? stand.readAll() : QByteArray());
        QFile::setPermissions(executable(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // The launcher's settings file for this world, with the vendor's site.
    QString writeSettingsFile(const QString& vendorSite) const {
        return root.write(
            QStringLiteral("Zentrova_2022.ini"),
            QStringLiteral("[Server]\nLauncherConnection=%1\n[Web]\nVendorWebSite=%2\n"
                           "[Drives]\nC=c\n")
                .arg(settings.connectionString, vendorSite)
                .toUtf8());
    }

    // A version file with these versions in its pversion table.
    void writeVersionFile(const QStringList& versions,
                          FileFormat format = FileFormat::Sqlite) const {
        test::writeVersionFile(portalFile(QStringLiteral("pversion_2014.mdb")), versions, format);
    }
    void writeBrokenVersionFile() const {
        root.write(QStringLiteral("c/Meridan/Zentrova_Main/pVersion_2014.mdb"),
                   "Standard Jet DB, or not");
    }

    // Runs statements on the server file as the server's owner would.
    void onServer(const QStringList& statements, const db::Params& params = {}) const {
        auto server = db::Connection::open(QStringLiteral("setup"), settings.connectionString,
                                           settings.driver);
        for (const QString& sql : statements)
            server.execute(sql, sql.contains(QLatin1Char('?')) ? params : db::Params{});
    }
    void serveVersions(const std::vector<VersionRow>& rows) const {
        onServer({QStringLiteral("create table Brev_p_updateversion (product nvarchar(50), "
                                 "version nvarchar(20), lastversion nvarchar(20))")});
        for (const VersionRow& row : rows)
            onServer({QStringLiteral("insert into Brev_p_updateversion values (?, ?, ?)")},
                     {row.product, row.version,
                      row.lastVersion ? QVariant(*row.lastVersion) : QVariant()});
    }

    TempFolder root;
    launcher::gate::LauncherSettings settings;
};

} // namespace zentrova::test
