#include "portal/base/portal_settings.h"

namespace zentrova::portal {

QString PortalSettings::read(SettingKey key) const {
    return store_.ReadSetting(QLatin1String(key.application), QLatin1String(kGeneralInformation),
                              QLatin1String(key.key), QString());
}

bool PortalSettings::write(SettingKey key, const QString& value) {
    return store_.WriteSetting(QLatin1String(key.application), QLatin1String(kGeneralInformation),
                               QLatin1String(key.key), value);
}

bool PortalSettings::clear(std::span<const SettingKey> keys) {
    bool all = true;
    for (SettingKey key : keys)
        all = write(key, QString()) && all;
    return all;
}

} // namespace zentrova::portal
