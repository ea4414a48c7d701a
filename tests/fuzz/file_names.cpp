// Names that come from a server's list rows: a name the tools take never
// leads outside its folder, on the server or on the PC, as Windows reads a
// path (it drops trailing dots and blanks, so ".. " is the parent); an
// address the download window opens is never outside the vendor's site.
#include "common/platform/drive_paths.h"
#include "common/web/site_address.h"
#include "fuzz_input.h"
#include "tools/download/download_batch.h"
#include "tools/ftp/file_name.h"
#include "tools/ftp/ftp_operation.h"
#include "tools/ftp/local_paths.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

using namespace zentrova;

namespace {

// A relative path that stays below its folder as Windows or a Unix server
// reads it. Windows drops a part's trailing dots and blanks, so any part of
// dots and blanks alone with two dots or more is taken for the parent. On
// the PC a drive letter leaves the folder too.
bool staysInside(const QString& relative, bool onThePc) {
    if (relative.startsWith(QLatin1Char('/')) || relative.startsWith(QLatin1Char('\\')) ||
        (onThePc && relative.size() > 1 && relative[1] == QLatin1Char(':')))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    for (const QString& part : relative.split(separators)) {
        const bool dotsAndBlanks = std::all_of(part.begin(), part.end(), [](QChar c) {
            return c == QLatin1Char('.') || c == QLatin1Char(' ');
        });
        if (dotsAndBlanks && part.count(QLatin1Char('.')) >= 2)
            return false;
    }
    return true;
}

void checkNames(const QString& name) {
    if (!ftp::refusalOf(name))
        FUZZ_CHECK(staysInside(name, false));
    if (ftp::getRefusalOf(name))
        return;
    FUZZ_CHECK(staysInside(name, true));
    const std::optional<ftp::Operation> get = ftp::parseOperation(download::pictureOperation(name));
    FUZZ_CHECK(get && get->remote == QStringLiteral("Fennimo_2013/") + name);
    static const QString drive = [] {
        const QString folder = fuzz::scratchFolder() + QStringLiteral("/c");
        QDir().mkpath(folder + QStringLiteral("/Kestrasoft/Fennimo_2016"));
        return folder;
    }();
    platform::DrivePaths drives;
    drives.mapDrive(QLatin1Char('C'), drive);
    ftp::LocalPaths local(drives);
    // "." and "./" name the folder itself, which a download cannot replace.
    const QString folder = drive + QStringLiteral("/Kestrasoft/Fennimo_2016");
    const QString host = QDir::cleanPath(local.toHost(get->local));
    FUZZ_CHECK(host == folder || host.startsWith(folder + QLatin1Char('/')));
}

// The address as a browser goes to it: "%2e" is a dot and dot segments are
// resolved. (QUrl keeps a '\\' escaped, and a browser given "%5C" keeps it.)
QUrl asVisited(const QUrl& address) {
    QUrl visited = address;
    QString path = address.path(QUrl::FullyEncoded);
    path.replace(QStringLiteral("%2e"), QStringLiteral("."), Qt::CaseInsensitive);
    visited.setPath(path, QUrl::TolerantMode);
    return visited.adjusted(QUrl::NormalizePathSegments);
}

void checkAddress(const QString& text) {
    const QUrl site(QStringLiteral("http://127.0.0.1:8080/zentrova/"));
    const QStringList allowed{QStringLiteral("files.example.com")};
    const QUrl address(text);
    if (!web::isAllowed(address, site, allowed))
        return;
    const QUrl visited = asVisited(address);
    FUZZ_CHECK(web::site_address::isWeb(visited));
    if (allowed.contains(visited.host(), Qt::CaseInsensitive))
        return;
    FUZZ_CHECK(visited.host() == site.host());
    const QString path = visited.path(QUrl::FullyEncoded);
    FUZZ_CHECK(path.startsWith(QStringLiteral("/zentrova/")) || path == u"/zentrova");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = fuzz::fields(data, size, 2);
    checkNames(QString::fromUtf8(parts[0]));
    checkAddress(QString::fromUtf8(parts[1]));
    return 0;
}
