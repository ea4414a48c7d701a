#pragma once

#include <QString>
#include <functional>

namespace zentrova::ui {
class MessageBoxes;
class ProgramEnd;
class ProgramStarter;
} // namespace zentrova::ui

namespace zentrova::web {
class DownloadWindow;
}

namespace zentrova::launcher {

struct LauncherSettings;
class PortalInstall;
enum class Update;

// The launcher's one pass: it compares the installed portal with the server,
// opens the patch or download page when the portal needs it, then starts the
// portal. Every path ends the program; no error of its own stops it.
class VersionGate {
public:
    struct Parts {
        const LauncherSettings& settings;
        web::DownloadWindow& downloads;
        ui::MessageBoxes& messages;
        ui::ProgramStarter& starter; // logs each launch
        ui::ProgramEnd& end;
    };

    explicit VersionGate(Parts parts) : parts_(parts) {}

    // unloadWaitWindow runs once the user has closed a patch page.
    void run(const std::function<void()>& unloadWaitWindow);

private:
    Update askServer(const QString& localVersion) const;
    void offerDownload(const PortalInstall& portal);
    void startIfInstalled(const PortalInstall& portal);
    void start(const PortalInstall& portal);
    // Shows the download page; a vendor web site setting
    // that is missing or not a web address is told instead, and the gate
    // goes on as after any failed step.
    void showPage(const QString& page);

    Parts parts_;
};

} // namespace zentrova::launcher
