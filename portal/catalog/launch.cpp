#include "portal/catalog/launch.h"

#include "common/core/activity_log.h"
#include "common/core/file_check.h"
#include "common/core/message_boxes.h"
#include "common/core/page_window.h"
#include "common/core/program_starter.h"
#include "common/core/vendor_pages.h"
#include "common/core/wait_cursor.h"
#include "common/db/connection.h"
#include "portal/base/portal_context.h"
#include "portal/base/startup.h"
#include "portal/catalog/course_table.h"
#include "portal/catalog/installed_versions.h"

#include <optional>
#include <vector>

namespace zentrova::portal::catalog {
namespace {

const QString kKestrasoft = QStringLiteral("Kestrasoft");
const QString kCorvane = QStringLiteral("Corvane");

// The menu's main program and the course list put two spaces before "Not".
enum class Spacing { One, Two };

// What a button does besides naming its course.
struct ButtonLaunch {
    ButtonCourse course;
    bool keepsPageKey = false; // the page key stays as the last catalog operation left it
    QString executableSuffix = QStringLiteral("_2.exe");
    bool versionCheck = true;
    QString promptTitle{};
    Spacing spacing = Spacing::One;
    std::vector<SettingKey> handOver{}; // written in this order before the start
};

const ButtonLaunch& buttonLaunch(ProgramButton button) {
    // In the order of ProgramButton.
    static const ButtonLaunch launches[] = {
        {.course = ButtonCourse::Manager, .promptTitle = kKestrasoft},
        {.course = ButtonCourse::Prep,
         .keepsPageKey = true,
         .promptTitle = kCorvane,
         .handOver = {keys::CorvaneAcademyType}},
        {.course = ButtonCourse::Sibling,
         .executableSuffix = QStringLiteral(".exe"),
         .versionCheck = false,
         .promptTitle = kCorvane},
        {.course = ButtonCourse::Main, .promptTitle = kKestrasoft, .spacing = Spacing::Two},
        {.course = ButtonCourse::Manager,
         .promptTitle = kKestrasoft,
         .handOver = {keys::BrevantaUserID}},
        {.course = ButtonCourse::Prep,
         .promptTitle = kKestrasoft,
         .handOver = {keys::CorvaneAcademyNo, keys::CorvaneUserID, keys::CorvaneAcademyType}},
    };
    return launches[static_cast<int>(button)];
}

// The course-list launch writes the same keys for every course; the
// older-generation courses read the KestraUser keys as well.
std::vector<SettingKey> courseListHandOver(const CourseEntry& course) {
    std::vector<SettingKey> handOver;
    if (course.readsKestraUserKeys)
        handOver = {keys::CorvaneUserID, keys::KestraUserID, keys::KestraAcademyType};
    handOver.insert(handOver.end(),
                    {keys::BrevantaUserID, keys::BrevantaAcademyType, keys::CorvaneAcademyNo,
                     keys::CorvaneUserID, keys::CorvaneAcademyType});
    return handOver;
}

// What each hand-over key carries for the course programs.
QString handOverValue(const SessionValues& session, SettingKey key) {
    const QLatin1String name(key.key);
    if (name == QLatin1String("UserID"))
        return session.StudentNo;
    if (name == QLatin1String("AcademyNo"))
        return QString::number(session.AcademyNo);
    if (name == QLatin1String("Corvane_System"))
        return QStringLiteral("NO");
    return QLatin1String(key.application) == QLatin1String("Corvane2013")
               ? QStringLiteral("ZTV")
               : QStringLiteral("Corvane");
}

// False, after telling the user, when a key could not be written: the
// course would start under whatever user the store held before.
bool writeHandOver(PortalContext& context, const std::vector<SettingKey>& handOver,
                   const QString& title) {
    for (SettingKey key : handOver)
        if (!context.settings.write(key, handOverValue(context.session, key))) {
            context.services.messages.show(
                QStringLiteral("The logged-in user could not be handed over to the program: the "
                               "setting %1 / %2 cannot be written.\r\n\r\nThe program was not "
                               "started.")
                    .arg(QLatin1String(key.application), QLatin1String(key.key)),
                title, Icon::Critical);
            return false;
        }
    return true;
}

bool installed(const PortalContext& context, const QString& windowsPath) {
    return FileCheck(context.hostPath(windowsPath)) == 1;
}

} // namespace

void showDownloadPage(PortalContext& context, const QString& page) {
    const QString site = vendor_pages::site(context.config);
    if (!vendor_pages::isWebSite(site)) {
        context.services.messages.showFailure(
            {FailureKind::Settings, vendor_pages::notAWebSiteText(),
             QStringLiteral("[Web] VendorWebSite=\"%1\"; page %2").arg(site, page)},
            QString(), Icon::Critical);
        return;
    }
    context.services.pageWindow->showModal(context.pageAddress(page));
}

namespace {

// The common download prompt: true when the executable is there after the
// user has seen the download page.
bool offerDownload(PortalContext& context, const QString& executable, const QString& page,
                   const QString& title, Spacing spacing) {
    showDownloadPage(context, page);
    if (installed(context, executable))
        return true;
    const QString notFound =
        spacing == Spacing::Two ? QStringLiteral("  Not Found.") : QStringLiteral(" Not Found.");
    context.services.messages.show(context.currentCourse.courseKey + notFound +
                                       QStringLiteral("  Try Download Again."),
                                   title, Icon::Critical);
    return false;
}

// The installed version for a launch's comparison. A version file that is
// missing or unreadable leaves the comparison out: the course is there and
// the user asked for it, and the login update check reports the file.
std::optional<QString> installedLaunchVersion(const PortalContext& context,
                                              const QString& windowsPath) {
    const auto version = launchVersion(context.hostPath(windowsPath));
    if (!version)
        activity_log::note(QStringLiteral("launch without version check, no version file ") +
                           windowsPath);
    return version;
}

// The page a course behind the server needs: none when its installed
// version is the server's, the patch page when it is the one before, else
// the full-install page.
std::optional<QString> versionPage(const PortalContext& context, const QString& installedVersion) {
    const CurrentCourse& course = context.currentCourse;
    WaitCursor hourglass;
    auto brev = context.open(Role::brev);
    const QString select = QStringLiteral("select * from ZTV_Program where program = ? and %1 = ?");
    if (!brev.query(select.arg(QStringLiteral("version")), {course.courseKey, installedVersion})
             .empty())
        return std::nullopt;
    const bool oneBehind =
        !brev.query(select.arg(QStringLiteral("lastversion")), {course.courseKey, installedVersion})
             .empty();
    return oneBehind ? vendor_pages::patchPage(course.pageKey)
                     : vendor_pages::fullInstallPage(course.pageKey);
}

// The launch-time version check of the three keyed programs. The program
// starts afterwards in every case, also after a page was shown.
void checkLaunchVersion(PortalContext& context, const CourseTable& courses) {
    const auto entry = courses.byKey(context.currentCourse.courseKey);
    if (!entry)
        return;
    setCurrentCourse(context.currentCourse, *entry);
    const auto version = installedLaunchVersion(context, entry->installFolder + entry->versionFile);
    if (!version)
        return;
    std::optional<QString> page;
    try {
        page = versionPage(context, *version);
    } catch (const std::exception& error) {
        reportServerFailure(context, error);
    }
    if (page)
        showDownloadPage(context, *page);
}

enum class PatchCheck { Done, NoVersionFile };

// The course list's check: the server's row for the program number names
// the version file and the current version; any difference opens the
// patch page.
PatchCheck offerPatch(PortalContext& context, int programNumber, const QString& patchPageKey) {
    std::optional<QString> serverVersion; // unknown (NULL) never counts as behind
    QString versionBase;
    try {
        WaitCursor hourglass;
        auto brev = context.open(Role::brev);
        const db::Result rows = brev.query(
            QStringLiteral("select * from ZTV_Program where programno = ?"), {programNumber});
        if (!rows.empty()) {
            if (!rows.first().isNull(QStringLiteral("Version")))
                serverVersion = rows.first().text(QStringLiteral("Version"));
            versionBase = rows.first().text(QStringLiteral("pversion"));
        }
    } catch (const std::exception& error) {
        reportServerFailure(context, error);
        return PatchCheck::Done;
    }
    const CurrentCourse& course = context.currentCourse;
    const auto named = serverNamedVersionFile(course.installFolder, versionBase, programNumber);
    if (!named)
        return PatchCheck::NoVersionFile;
    const QString& versionFile = *named;
    if (!installed(context, versionFile)) {
        activity_log::note(QStringLiteral("launch ended, no version file ") + versionFile);
        return PatchCheck::NoVersionFile;
    }
    const auto version = installedLaunchVersion(context, versionFile);
    if (version && serverVersion && *version != *serverVersion)
        showDownloadPage(context, vendor_pages::patchPage(patchPageKey));
    return PatchCheck::Done;
}

LaunchOutcome start(PortalContext& context, const QString& executable, const QString& title) {
    if (context.services.starter.start(context.hostPath(executable)))
        return LaunchOutcome::Started;
    context.services.messages.show(executable + QStringLiteral("\r\n\r\n") +
                                       QStringLiteral("The program could not be started. "
                                                      "Please install it again."),
                                   title, Icon::Critical);
    return LaunchOutcome::StartFailed;
}

} // namespace

QString tryLaterMessage() {
    return QStringLiteral("Try Later!  준비중입니다.");
}

LaunchOutcome launchProgram(PortalContext& context, const CourseTable& courses,
                            ProgramButton button) {
    const ButtonLaunch& launch = buttonLaunch(button);
    const CourseEntry entry = courses.forButton(launch.course);
    CurrentCourse& course = context.currentCourse;
    course.installFolder = entry.installFolder;
    course.courseKey = entry.courseKey;
    if (!launch.keepsPageKey)
        course.pageKey = entry.pageKey;
    const auto executable = [&] {
        return course.installFolder + course.courseKey + launch.executableSuffix;
    };

    if (installed(context, executable())) {
        if (launch.versionCheck)
            checkLaunchVersion(context, courses);
    } else if (!offerDownload(context, executable(), vendor_pages::fullInstallPage(entry.pageKey),
                              launch.promptTitle, launch.spacing)) {
        return LaunchOutcome::NotInstalled;
    }
    if (!writeHandOver(context, launch.handOver, launch.promptTitle))
        return LaunchOutcome::HandOverFailed;
    // The version check may have named the folder in its own letter case.
    return start(context, executable(), launch.promptTitle);
}

LaunchOutcome launchFromCourseList(PortalContext& context, const CourseTable& courses,
                                   int programNumber) {
    const auto entry = courses.byNumber(CourseOperation::CourseListLaunch, programNumber);
    if (!entry) {
        context.services.messages.show(tryLaterMessage(), QString(), Icon::Information);
        return LaunchOutcome::UnknownCourse;
    }
    setCurrentCourse(context.currentCourse, *entry);
    if (entry->teachersOnly && !context.session.isTeacher()) {
        context.services.messages.show(QStringLiteral("선생님만 사용할 수 있는 프로그램입니다."),
                                       QString(), Icon::Information);
        return LaunchOutcome::TeacherOnly;
    }
    context.settings.write(keys::CorvaneSystem, QStringLiteral("NO"));

    const QString executable = executablePath(context.currentCourse);
    const std::vector<SettingKey> handOver = courseListHandOver(*entry);
    if (installed(context, executable)) {
        if (!writeHandOver(context, handOver, kKestrasoft))
            return LaunchOutcome::HandOverFailed;
        if (offerPatch(context, programNumber, entry->patchPageKey) == PatchCheck::NoVersionFile)
            return LaunchOutcome::NoVersionFile;
    } else {
        if (!offerDownload(context, executable,
                           vendor_pages::fullInstallPage(context.currentCourse.pageKey),
                           kKestrasoft, Spacing::Two))
            return LaunchOutcome::NotInstalled;
        if (!writeHandOver(context, handOver, kKestrasoft))
            return LaunchOutcome::HandOverFailed;
    }
    return start(context, executable, kKestrasoft);
}

} // namespace zentrova::portal::catalog
