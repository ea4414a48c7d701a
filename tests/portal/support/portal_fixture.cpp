/*
 * Sets up a portal that runs entirely in a temporary folder. Both constructors settle the server
 * and the folder that stands for drive C, then hand over to build(), which writes the
 * configuration, opens the settings store and creates the context from them. The write helpers ask
 * that context to turn a Windows path into a host path, so they work after build() has run.
 */
#include "tests/portal/support/portal_fixture.h"

#include "common/localdb/local_database.h"

#include <QDir>

namespace zentrova::test {

// folder is declared before server_ in the class, so it already exists when the server's database
// path is taken from it.
PortalFixture::PortalFixture(const QString& volumeSerial, const QString& extraConfig)
    : server_(std::make_shared<ServerFixture>(folder.file(QStringLiteral("server.db")))) {
    build(volumeSerial, extraConfig, folder.file(QStringLiteral("c/")));
}

PortalFixture::PortalFixture(PortalFixture& sameServer, const QString& volumeSerial)
    : server_(sameServer.server_) {
    build(volumeSerial, {}, sameServer.context().drives.driveFolder(QLatin1Char('C')));
}

void PortalFixture::build(const QString& volumeSerial, const QString& extraConfig,
                          const QString& driveC) {
    // The four-argument arg() fills the places in one pass, so a % inside a path is not replaced
    // again; extraConfig is added afterwards and keeps its own % signs.
    const QString config =
        QStringLiteral("[Server]\nMainServiceConnection=%1\n"
                       "DirectoryConnection=Provider=SQLite;Data Source=%2\n"
                       "[Drives]\nC=%3\n[Computer]\nVolumeSerial=%4\n"
                       "[Web]\nVendorWebSite=http://vendor.test/\n"
                       "[Login]\nTeacherFillInWord=kestraok\n"
                       "[Courses]\n1=Reading\n2=Speaking\n3=Writing\n11=Phonics\n"
                       "13=Grammar\n17=Listening\n18=Story\n19.Short=Voca\n"
                       "19.Long=Vocabulary\n20=Drama\n")
            .arg(server_->connectionString(), folder.file(QStringLiteral("directory.db")), driveC,
                 volumeSerial) +
        extraConfig;
    store_ =
        std::make_unique<RecordingSettingsStore>(platform::SettingsStore::openFile(settingsFile()));
    context_ = std::make_unique<portal::PortalContext>(
        *store_, DeploymentConfig::fromText(config, folder.path()),
        portal::PortalServices{messages, programEnd, starter, clock, navigator, &downloads});
    const QString mainService = server_->connectionString();
    context_->roles = {mainService, mainService, mainService,
                       mainService, mainService, mainService};
    context_->InstallFolder = folder.file(QStringLiteral("install/"));
    context_->session.CurrentDate = clock.now();
    // Serial 12345678 gives computer number 1234-5678.
    context_->ComputerNo = QStringLiteral("%1-%2").arg(volumeSerial.left(4), volumeSerial.mid(4));
}

QString PortalFixture::writeVersionFile(const QString& windowsPath, const QStringList& versions,
                                        FileFormat format) {
    const QString path = context_->hostPath(windowsPath);
    // Without test:: the name would find this member, which takes the same arguments, and call
    // itself without end.
    test::writeVersionFile(path, versions, format);
    return path;
}

QString PortalFixture::writeFile(const QString& windowsPath, const QByteArray& bytes) {
    const QString path = context_->hostPath(windowsPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace zentrova::test
