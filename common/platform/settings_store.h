#pragma once

#include <QString>
#include <memory>

namespace zentrova::platform {

// The per-user store of string values that the portal shares with the course
// programs. A value is addressed by application, section and key; all three
// compare without regard to letter case, as the Windows registry does.
class SettingsStore {
public:
    // The store of the current user: the registry on Windows; on other systems
    // an INI-style file under the user's configuration folder, or the file
    // named by ZENTROVA_SETTINGS_FILE.
    static std::unique_ptr<SettingsStore> openUserStore();
    // A store kept in the given file (on Windows too), for tools and tests.
    static std::unique_ptr<SettingsStore> openFile(const QString& path);

    virtual ~SettingsStore() = default;

    // The stored string, or defaultValue when the key does not exist.
    virtual QString ReadSetting(const QString& application, const QString& section,
                                const QString& key, const QString& defaultValue = {}) const = 0;
    // Creates application, section and key as needed and replaces any
    // earlier value. False when the value could not be stored (the store
    // cannot be read or written); the failure is logged.
    virtual bool WriteSetting(const QString& application, const QString& section,
                              const QString& key, const QString& value) = 0;
    // Removes the key, and its section and application when nothing else is
    // left in them. True when the key is gone (or never was); false when the
    // store could not be written (logged by the store).
    virtual bool DeleteSetting(const QString& application, const QString& section,
                               const QString& key) = 0;
};

} // namespace zentrova::platform
