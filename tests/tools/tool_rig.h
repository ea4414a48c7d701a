#pragma once

#include "common/core/deployment_config.h"
#include "tests/support/temp_env.h"
#include "tests/support/version_files.h"
#include "tests/tools/ftp_test_server.h"
#include "tools/ftp/delete_client.h"
#include "tools/ftp/download_client.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace zentrova::test {

// One run of an FTP tool in a temporary folder: the server's folder served
// by a real FTP server, a drive C:, the tool's folder with its list file and
// settings, and the support log.
class ToolRig {
public:
    explicit ToolRig(const QStringList& serverArguments = {});
    ~ToolRig();

    QString serverFolder() const { return temp.path() + QStringLiteral("/server"); }
    QString driveFolder() const { return temp.path() + QStringLiteral("/c"); }
    QString localFolder() const;
    QString toolFile(const QString& name) const {
        return temp.path() + QStringLiteral("/tool/") + name;
    }

    // Puts a file of random bytes on the server and gives its bytes.
    QByteArray serve(const QString& relative, int size = 20 * 1024) const;
    QByteArray served(const QString& relative) const;

    // The list as the program that fills it writes it, SQLite or Access.
    void writeList(const QString& listFile, const QString& table, const QStringList& names,
                   FileFormat format = FileFormat::Sqlite) const;
    QStringList listed(const QString& listFile, const QString& table) const;
    // An Access list of three rows, damaged.
    void writeDamagedList(const QString& listFile, const QString& table, AccessDamage damage) const;

    // The [Ftp] and [Drives] settings of a tool for this server.
    DeploymentConfig config(int stallSeconds = 5) const;
    std::unique_ptr<ftp::DownloadClient> client(const DeploymentConfig& config) const;
    std::unique_ptr<ftp::DownloadClient> client() const { return client(config()); }
    std::unique_ptr<ftp::DeleteClient> deleteClient(const DeploymentConfig& config,
                                                    int window = ftp::DeleteClient::kWindow) const;
    std::unique_ptr<ftp::DeleteClient> deleteClient() const { return deleteClient(config()); }

    QString logText() const;

    TempFolder temp;
    FtpTestServer server;
};

// Every file below folder, as sorted relative paths.
QStringList filesBelow(const QString& folder);
QByteArray readAll(const QString& path);

} // namespace zentrova::test
