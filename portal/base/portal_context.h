#pragma once

#include "common/core/deployment_config.h"
#include "common/db/connection_string.h"
#include "common/platform/drive_paths.h"
#include "portal/base/portal_settings.h"
#include "portal/base/server_roles.h"

#include <QDateTime>
#include <QString>

namespace zentrova {
class MessageBoxes;
class ProgramEnd;
class ProgramStarter;
class Clock;
} // namespace zentrova

namespace zentrova {
class PageWindow;
}

namespace zentrova::portal {

// What a login learns about the user; kept until the portal ends.
struct SessionValues {
    QString StudentNo;
    QString UserDisplayName;
    QString AcademyName;
    QString UserKind;     // "Teacher" marks a teacher
    qint64 AcademyNo = 0; // rpacademy.autono, held in its full range
    QDateTime CurrentDate;
    // The login took the user's session row without a computer number (one
    // another program wrote) as this PC's; Logout frees that row.
    bool seatWithoutComputerNo = false;

    bool isTeacher() const { return UserKind == QLatin1String("Teacher"); }
};

// The portal's screens. A screen hands over by unloading itself and naming
// the next one, which is then shown modally and loads afresh.
enum class ScreenId {
    None,
    Login,
    Menu,
    CourseList,
    UpdateManager,
    Help,
    AudioMenu,
    SpeakerTest,
    RecordingTest
};

class Navigator {
public:
    virtual ~Navigator() = default;
    // The current screen unloads itself after this; the next one follows.
    virtual void showNext(ScreenId screen) = 0;
    // Shows a screen modally on top of the current one, which stays loaded,
    // and returns when it has closed.
    virtual void showOnTop(ScreenId screen) = 0;
};

// The services a portal flow reaches outside itself; main passes the real
// ones, tests recording ones.
struct PortalServices {
    MessageBoxes& messages;
    ProgramEnd& programEnd;
    ProgramStarter& starter;
    Clock& clock;
    Navigator& navigator;
    PageWindow* pageWindow = nullptr;
};

// The process-wide values of one running portal.
class PortalContext {
public:
    PortalContext(platform::SettingsStore& store, DeploymentConfig config, PortalServices services);

    PortalSettings settings;
    DeploymentConfig config;
    platform::DrivePaths drives;
    db::DriverSettings driver;
    PortalServices services;

    ServerRoles roles;
    SessionValues session;
    QString ComputerNo;
    QString InstallFolder; // the portal's own folder, ending in a separator
    int ScreenWidthPx = 0;
    int ScreenHeightPx = 0;
    // A screen-theme picture the update check gave the program menu before
    // login; the menu's next showing takes it, later showings do not.
    QString pendingMenuBackground;

    // A file of the installation: InstallFolder + "\interface\main.jpg".
    QString installPath(const QString& windowsRelative) const;
    // A fixed Windows path of this PC, on this system.
    QString hostPath(const QString& windowsPath) const { return drives.toHost(windowsPath); }
    // A page of the vendor web site ("download/C_Zentrova.html").
    QString pageAddress(const QString& page) const;
    // The portal's one way to a server: a new connection to the role's
    // server, closed when it is dropped.
    db::Connection open(Role role) const;
};

} // namespace zentrova::portal
