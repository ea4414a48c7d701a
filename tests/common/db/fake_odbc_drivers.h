#pragma once

#include <QStringList>
#include <memory>

namespace zentrova::test {

// ODBC drivers registered on this computer for the life of the object, in
// the place the system's driver manager lists them from; none of them can
// be loaded.
class FakeOdbcDrivers {
public:
    explicit FakeOdbcDrivers(const QStringList& names);
    ~FakeOdbcDrivers();
    FakeOdbcDrivers(const FakeOdbcDrivers&) = delete;
    FakeOdbcDrivers& operator=(const FakeOdbcDrivers&) = delete;

private:
    struct Registered;
    std::unique_ptr<Registered> registered_;
};

} // namespace zentrova::test
