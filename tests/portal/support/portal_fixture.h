#pragma once

#include "common/platform/settings_store.h"
#include "portal/base/portal_context.h"
#include "tests/support/recording_page_window.h"
#include "tests/support/recording_ui.h"
#include "tests/support/server_fixture.h"
#include "tests/support/temp_env.h"
#include "tests/support/version_files.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace zentrova::test {

class RecordingNavigator final : public portal::Navigator {
public:
    void showNext(portal::ScreenId screen) override { shown.push_back(screen); }
    void showOnTop(portal::ScreenId screen) override {
        onTop.push_back(screen);
        if (whileOnTop)
            whileOnTop(screen);
    }
    std::vector<portal::ScreenId> shown;
    std::vector<portal::ScreenId> onTop;
    // What the user does while a screen is shown on top.
    std::function<void(portal::ScreenId)> whileOnTop;
};

// The real settings store in a file that also notes each write, in order, as
// "application/key=value".
class RecordingSettingsStore final : public platform::SettingsStore {
public:
    explicit RecordingSettingsStore(std::unique_ptr<platform::SettingsStore> store)
        : store_(std::move(store)) {}
    QString ReadSetting(const QString& application, const QString& section, const QString& key,
                        const QString& defaultValue) const override {
        return store_->ReadSetting(application, section, key, defaultValue);
    }
    bool WriteSetting(const QString& application, const QString& section, const QString& key,
                      const QString& value) override {
        writes.push_back(application + QLatin1Char('/') + key + QLatin1Char('=') + value);
        return store_->WriteSetting(application, section, key, value);
    }
    bool DeleteSetting(const QString& application, const QString& section,
                       const QString& key) override {
        return store_->DeleteSetting(application, section, key);
    }
    std::vector<QString> writes;

private:
    std::unique_ptr<platform::SettingsStore> store_;
};

// One portal on a test machine: its own settings store, drive C and install
// folder in a temporary folder, an SQLite academy server whose every role
// is the main service connection, and recording services.
class PortalFixture {
public:
    explicit PortalFixture(const QString& volumeSerial = QStringLiteral("12345678"),
                           const QString& extraConfig = {});
    // A second portal (another PC) on the same server and drive layout.
    PortalFixture(PortalFixture& sameServer, const QString& volumeSerial);

    portal::PortalContext& context() { return *context_; }
    portal::PortalSettings& settings() { return context_->settings; }
    // Every settings write so far, in order.
    std::vector<QString>& settingWrites() { return store_->writes; }
    // The settings file the store keeps (a started course program reads it).
    QString settingsFile() const { return folder.file(QStringLiteral("settings.ini")); }
    ServerFixture& server() { return *server_; }

    // Writes a version file (table pversion) holding the given versions in order.
    QString writeVersionFile(const QString& windowsPath, const QStringList& versions,
                             FileFormat format = FileFormat::Sqlite);
    // Writes a non-empty file at a Windows path of drive C.
    QString writeFile(const QString& windowsPath, const QByteArray& bytes = "MZ");

    TempFolder folder;
    RecordingMessageBoxes messages;
    RecordingProgramEnd programEnd;
    RecordingStarter starter;
    FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 30))};
    RecordingNavigator navigator;
    RecordingPageWindow downloads;

private:
    void build(const QString& volumeSerial, const QString& extraConfig, const QString& driveC);
    std::shared_ptr<ServerFixture> server_;
    std::unique_ptr<RecordingSettingsStore> store_;
    std::unique_ptr<portal::PortalContext> context_;
};

} // namespace zentrova::test
