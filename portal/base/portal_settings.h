#pragma once

#include "common/platform/settings_store.h"
#include "portal/base/settings_keys.h"

#include <QString>
#include <span>

namespace zentrova::portal {

// The portal's view of the settings store: its keys by name, read with the
// empty text as default, as every read of the portal does.
class PortalSettings {
public:
    explicit PortalSettings(platform::SettingsStore& store) : store_(store) {}

    QString read(SettingKey key) const;
    // False when the store could not keep the value (logged by the store).
    bool write(SettingKey key, const QString& value);
    // Writes the empty text to each key, in the order given; false when one
    // of them could not be written.
    bool clear(std::span<const SettingKey> keys);

    platform::SettingsStore& store() { return store_; }

private:
    platform::SettingsStore& store_;
};

} // namespace zentrova::portal
