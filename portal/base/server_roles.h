#pragma once

#include "common/db/connection_string.h"

#include <QString>
#include <array>

namespace zentrova::db {
class Connection;
}

namespace zentrova::portal {

// The roles of the academy's servers, named after the server directory's
// columns; each serves its own tables.
enum class Role { brev, KestraKorea, Kestratable, KestraData, KestraMall, KestraUpdate };

inline constexpr std::array kRoles{Role::brev,       Role::KestraKorea, Role::Kestratable,
                                   Role::KestraData, Role::KestraMall,  Role::KestraUpdate};

// The directory's column of the role, which also names it in logs and messages.
QString roleName(Role role);

// The six connection strings found by the server directory lookup.
struct ServerRoles {
    QString brev;
    QString KestraKorea;
    QString Kestratable;
    QString KestraData;
    QString KestraMall;
    QString KestraUpdate;

    const QString& of(Role role) const;
    QString& of(Role role);

    // A new connection to the role's server, closed when it is dropped.
    // Failures are thrown (db::DbError, db::ConnectionStringError).
    db::Connection open(Role role, const db::DriverSettings& driver) const;
};

} // namespace zentrova::portal
