#include "common/platform/access_driver.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace zentrova::platform {

namespace {

// A Jet 3 file does not name the code page of its text: it is that of the
// Windows that wrote it, Korean at the academies. MDBTools reads such text
// as Western European unless told, which garbles every Korean name; a code
// page given from outside is left alone.
void readJet3TextAsKorean() {
    static const bool once = [] {
        if (!qEnvironmentVariableIsSet("MDB_JET3_CHARSET"))
            qputenv("MDB_JET3_CHARSET", "CP949");
        return true;
    }();
    (void)once;
}

} // namespace

// MDBTools reads Jet 3, Jet 4 and ACE files and cannot write them. Its driver
// is registered under the name "MDBTools" with its 8-bit library, which
// garbles Korean column names; the wide library beside it does not, so it is
// taken by path when it can be found.
std::vector<AccessDriver> accessDrivers() {
    readJet3TextAsKorean();
    std::vector<AccessDriver> drivers;
    const QString wideLibrary = QStringLiteral("libmdbodbcW.so");
    QStringList folders{QStringLiteral("/usr/lib/odbc"), QStringLiteral("/usr/local/lib/odbc")};
    for (const QFileInfo& arch :
         QDir(QStringLiteral("/usr/lib")).entryInfoList({QStringLiteral("*-linux-*")}, QDir::Dirs))
        folders.prepend(arch.filePath() + QStringLiteral("/odbc"));
    for (const QString& folder : folders) {
        const QFileInfo library(folder + QLatin1Char('/') + wideLibrary);
        if (library.isFile()) {
            drivers.push_back({library.filePath(), false});
            break;
        }
    }
    drivers.push_back({QStringLiteral("MDBTools"), false});
    return drivers;
}

} // namespace zentrova::platform
