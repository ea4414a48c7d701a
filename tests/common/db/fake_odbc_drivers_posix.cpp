#include "fake_odbc_drivers.h"
#include "tests/support/temp_env.h"

#include <optional>

namespace zentrova::test {

// unixODBC reads its driver list from odbcinst.ini in the folder ODBCSYSINI
// names: a list of its own replaces the machine's.
struct FakeOdbcDrivers::Registered {
    TempFolder folder;
    std::optional<ScopedEnv> systemIni;
};

FakeOdbcDrivers::FakeOdbcDrivers(const QStringList& names)
    : registered_(std::make_unique<Registered>()) {
    QByteArray ini;
    for (const QString& name : names)
        ini += '[' + name.toUtf8() + "]\nDriver=/nonexistent/libfake-odbc.so\n\n";
    registered_->folder.write(QStringLiteral("odbcinst.ini"), ini);
    registered_->systemIni.emplace("ODBCSYSINI", registered_->folder.path());
}

FakeOdbcDrivers::~FakeOdbcDrivers() = default;

} // namespace zentrova::test
