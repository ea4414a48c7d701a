#pragma once

#include <QString>
#include <functional>
#include <future>

namespace zentrova {
class MessageBoxes;
class ProgramEnd;
class ProgramStarter;
} // namespace zentrova

namespace zentrova {
class PageWindow;
}

namespace zentrova::launcher::gate {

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
        PageWindow& downloads;
        MessageBoxes& messages;
        ProgramStarter& starter; // logs each launch
        ProgramEnd& end;
    };

    explicit VersionGate(Parts parts) : parts_(parts) {}
    // The server may still be answering a question asked ahead.
    ~VersionGate();
    VersionGate(const VersionGate&) = delete;
    VersionGate& operator=(const VersionGate&) = delete;

    // Reads the installed version and asks the server on the worker thread
    // while the wait window is made, so that the gate finds the answer
    // waiting. Nothing is asked when the portal is not installed.
    void askAhead();

    // unloadWaitWindow runs once the user has closed a patch page.
    void run(const std::function<void()>& unloadWaitWindow);

private:
    Update updateFor(const PortalInstall& portal);
    static Update askServer(const LauncherSettings& settings, const PortalInstall& portal);
    void offerDownload(const PortalInstall& portal);
    void startIfInstalled(const PortalInstall& portal);
    void start(const PortalInstall& portal);
    // Shows the download page; a vendor web site setting
    // that is missing or not a web address is told instead, and the gate
    // goes on as after any failed step.
    void showPage(const QString& page);

    Parts parts_;
    std::future<Update> ahead_;
};

} // namespace zentrova::launcher::gate
