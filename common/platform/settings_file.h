#pragma once

#include "common/platform/settings_store.h"

namespace zentrova::platform {

// The settings store as one UTF-8 INI-style file:
//   [Application\Section]
//   Key=Value
// Names match without regard to letter case; the spelling first written is
// kept. Every read sees what other processes wrote, since the course
// programs read the hand-over keys from the same file.
class SettingsFile final : public SettingsStore {
public:
    explicit SettingsFile(QString path);

    QString ReadSetting(const QString& application, const QString& section, const QString& key,
                        const QString& defaultValue = {}) const override;
    bool WriteSetting(const QString& application, const QString& section, const QString& key,
                      const QString& value) override;
    bool DeleteSetting(const QString& application, const QString& section,
                       const QString& key) override;

    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace zentrova::platform
