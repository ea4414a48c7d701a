#include "fake_odbc_drivers.h"

#include <windows.h>

namespace zentrova::test {

namespace {

const wchar_t kDriverList[] = L"SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers";

} // namespace

// The ODBC administrator's list in the registry (wine's, in the tests); each
// entry it added goes again with the object, those it found stay.
struct FakeOdbcDrivers::Registered {
    QStringList names;
};

FakeOdbcDrivers::FakeOdbcDrivers(const QStringList& names)
    : registered_(std::make_unique<Registered>()) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverList, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring installed = L"Installed";
    for (const QString& name : names) {
        const std::wstring value = name.toStdWString();
        if (RegQueryValueExW(key, value.c_str(), nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
            continue;
        if (RegSetValueExW(key, value.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(installed.c_str()),
                           DWORD((installed.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS)
            registered_->names.push_back(name);
    }
    RegCloseKey(key);
}

FakeOdbcDrivers::~FakeOdbcDrivers() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverList, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    for (const QString& name : registered_->names)
        RegDeleteValueW(key, name.toStdWString().c_str());
    RegCloseKey(key);
}

} // namespace zentrova::test
