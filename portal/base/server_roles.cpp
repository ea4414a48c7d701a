#include "portal/base/server_roles.h"

#include "common/db/connection.h"

namespace zentrova::portal {
namespace {

struct RoleColumn {
    const char* name;
    QString ServerRoles::*field;
};

// In the order of Role.
constexpr RoleColumn kColumns[] = {
    {"brev", &ServerRoles::brev},
    {"KestraKorea", &ServerRoles::KestraKorea},
    {"Kestratable", &ServerRoles::Kestratable},
    {"KestraData", &ServerRoles::KestraData},
    {"KestraMall", &ServerRoles::KestraMall},
    {"KestraUpdate", &ServerRoles::KestraUpdate},
};
static_assert(std::size(kColumns) == kRoles.size());

const RoleColumn& columnOf(Role role) {
    return kColumns[static_cast<int>(role)];
}

} // namespace

QString roleName(Role role) {
    return QLatin1String(columnOf(role).name);
}

const QString& ServerRoles::of(Role role) const {
    return this->*columnOf(role).field;
}

QString& ServerRoles::of(Role role) {
    return this->*columnOf(role).field;
}

db::Connection ServerRoles::open(Role role, const db::DriverSettings& driver) const {
    return db::Connection::open(roleName(role), of(role), driver);
}

} // namespace zentrova::portal
