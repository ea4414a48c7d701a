#include "portal/catalog/version_file.h"

#include "common/localdb/local_database.h"

namespace zentrova::portal {
namespace {

enum class Which { First, Last };

std::optional<InstalledVersion> readVersion(const QString& hostPath, Which which) {
    auto db = localdb::LocalDatabase::open(hostPath);
    auto rows = db.table(QStringLiteral("pversion"));
    if (rows.isEmpty())
        return std::nullopt;
    which == Which::First ? rows.moveFirst() : rows.moveLast();
    const QString version2 = QStringLiteral("version2");
    return InstalledVersion{rows.text(QStringLiteral("pversion")),
                            rows.hasField(version2) ? rows.field(version2) : QVariant()};
}

} // namespace

std::optional<InstalledVersion> readFirstVersion(const QString& hostPath) {
    return readVersion(hostPath, Which::First);
}

std::optional<InstalledVersion> readLastVersion(const QString& hostPath) {
    return readVersion(hostPath, Which::Last);
}

QString launchVersion(const QString& hostPath) {
    const auto first = readFirstVersion(hostPath);
    return first ? first->version : QStringLiteral("V1.1");
}

} // namespace zentrova::portal
