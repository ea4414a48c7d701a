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

// What the hand-over keys carry.
QString studentNo(const SessionValues& session) {
    return session.StudentNo;
}
QString academyNo(const SessionValues& session) {
    return QString::number(session.AcademyNo);
}
QString ztv(const SessionValues&) {
    return QStringLiteral("ZTV");
}
QString corvane(const SessionValues&) {
    return QStringLiteral("Corvane");
}
QString textNo(const SessionValues&) {
    return QStringLiteral("NO");
}

// A setting through which a started course learns who is logged in, and
// what it carries; each key has one.
struct HandOver {
    SettingKey key;
    QString (*value)(const SessionValues& session);
};

namespace hand_over {
constexpr HandOver CorvaneAcademyType{keys::CorvaneAcademyType, ztv};
constexpr HandOver CorvaneAcademyNo{keys::CorvaneAcademyNo, academyNo};
constexpr HandOver CorvaneUserID{keys::CorvaneUserID, studentNo};
constexpr HandOver CorvaneSystem{keys::CorvaneSystem, textNo};
constexpr HandOver BrevantaUserID{keys::BrevantaUserID, studentNo};
constexpr HandOver BrevantaAcademyType{keys::BrevantaAcademyType, corvane};
constexpr HandOver KestraUserID{keys::KestraUserID, studentNo};
constexpr HandOver KestraAcademyType{keys::KestraAcademyType, corvane};
} // namespace hand_over

// What a button does besides naming its course.
struct ButtonLaunch {
    ButtonCourse course;
    QString executableSuffix = QStringLiteral("_2.exe");
    bool versionCheck = true;
    QString promptTitle{};
    Spacing spacing = Spacing::One;
    std::vector<HandOver> handOver{}; // written in this order before the start
};

const ButtonLaunch& buttonLaunch(ProgramButton button) {
    // In the order of ProgramButton.
    static const ButtonLaunch launches[] = {
        {.course = ButtonCourse::Manager, .promptTitle = kKestrasoft},
        {.course = ButtonCourse::Prep,
         .promptTitle = kCorvane,
         .handOver = {hand_over::CorvaneAcademyType}},
        {.course = ButtonCourse::Sibling,
         .executableSuffix = QStringLiteral(".exe"),
         .versionCheck = false,
         .promptTitle = kCorvane},
        {.course = ButtonCourse::Main, .promptTitle = kKestrasoft, .spacing = Spacing::Two},
        {.course = ButtonCourse::Manager,
         .promptTitle = kKestrasoft,
         .handOver = {hand_over::BrevantaUserID}},
        {.course = ButtonCourse::Prep,
         .promptTitle = kKestrasoft,
         .handOver = {hand_over::CorvaneAcademyNo, hand_over::CorvaneUserID,
                      hand_over::CorvaneAcademyType}},
    };
    return launches[static_cast<int>(button)];
}

// The course-list launch writes the same keys for every course; the
// older-generation courses read the KestraUser keys as well.
std::vector<HandOver> courseListHandOver(const CourseEntry& course) {
    using namespace hand_over;
    std::vector<HandOver> handOver;
    if (course.readsKestraUserKeys)
        handOver = {CorvaneUserID, KestraUserID, KestraAcademyType};
    handOver.insert(handOver.end(), {BrevantaUserID, BrevantaAcademyType, CorvaneAcademyNo,
                                     CorvaneUserID, CorvaneAcademyType});
    return handOver;
}

bool write(PortalContext& context, const HandOver& handOver) {
    return context.settings.write(handOver.key, handOver.value(context.session));
}

// False, after telling the user, when a key could not be written: the
// course would start under whatever user the store held before.
bool writeHandOver(PortalContext& context, const std::vector<HandOver>& handOver,
                   const QString& title) {
    for (const HandOver& setting : handOver)
        if (!write(context, setting)) {
            context.services.messages.show(
                QStringLiteral("The logged-in user could not be handed over to the program: the "
                               "setting %1 / %2 cannot be written.\r\n\r\nThe program was not "
                               "started.")
                    .arg(QLatin1String(setting.key.application), QLatin1String(setting.key.key)),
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
// user has seen the course's full-install page.
bool offerDownload(PortalContext& context, const CourseEntry& course, const QString& executable,
                   const QString& title, Spacing spacing) {
    showDownloadPage(context, vendor_pages::fullInstallPage(course.pageKey));
    if (installed(context, executable))
        return true;
    const QString notFound =
        spacing == Spacing::Two ? QStringLiteral("  Not Found.") : QStringLiteral(" Not Found.");
    context.services.messages.show(course.courseKey + notFound +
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
std::optional<QString> versionPage(const PortalContext& context, const CourseEntry& course,
                                   const QString& installedVersion) {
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
// starts afterwards in every case, also after a page was shown. Returns the
// course as the keyed table has it, which may name its folder in another
// letter case; the button's own course where the table has no row.
[[nodiscard]] CourseEntry checkLaunchVersion(PortalContext& context, const CourseTable& courses,
                                             const CourseEntry& button) {
    const auto course = courses.byKey(button.courseKey);
    if (!course)
        return button;
    const auto version =
        installedLaunchVersion(context, course->installFolder + course->versionFile);
    if (!version)
        return *course;
    std::optional<QString> page;
    try {
        page = versionPage(context, *course, *version);
    } catch (const std::exception& error) {
        reportServerFailure(context, error);
    }
    if (page)
        showDownloadPage(context, *page);
    return *course;
}

enum class PatchCheck { Done, NoVersionFile };

// The course list's check: the server's row for the program number names
// the version file and the current version; any difference opens the
// patch page.
PatchCheck offerPatch(PortalContext& context, const CourseEntry& course, int programNumber) {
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
        showDownloadPage(context, vendor_pages::patchPage(course.patchPageKey));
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
    CourseEntry course = courses.forButton(launch.course);
    const auto executable = [&] {
        return course.installFolder + course.courseKey + launch.executableSuffix;
    };

    if (installed(context, executable())) {
        if (launch.versionCheck)
            course = checkLaunchVersion(context, courses, course);
    } else if (!offerDownload(context, course, executable(), launch.promptTitle, launch.spacing)) {
        return LaunchOutcome::NotInstalled;
    }
    if (!writeHandOver(context, launch.handOver, launch.promptTitle))
        return LaunchOutcome::HandOverFailed;
    // The version check may have named the folder in its own letter case.
    return start(context, executable(), launch.promptTitle);
}

LaunchOutcome launchFromCourseList(PortalContext& context, const CourseTable& courses,
                                   int programNumber) {
    const auto course = courses.byNumber(CourseOperation::CourseListLaunch, programNumber);
    if (!course) {
        context.services.messages.show(tryLaterMessage(), QString(), Icon::Information);
        return LaunchOutcome::UnknownCourse;
    }
    if (course->teachersOnly && !context.session.isTeacher()) {
        context.services.messages.show(QStringLiteral("선생님만 사용할 수 있는 프로그램입니다."),
                                       QString(), Icon::Information);
        return LaunchOutcome::TeacherOnly;
    }
    write(context, hand_over::CorvaneSystem);

    const QString executable = executablePath(*course);
    const std::vector<HandOver> handOver = courseListHandOver(*course);
    if (installed(context, executable)) {
        if (!writeHandOver(context, handOver, kKestrasoft))
            return LaunchOutcome::HandOverFailed;
        if (offerPatch(context, *course, programNumber) == PatchCheck::NoVersionFile)
            return LaunchOutcome::NoVersionFile;
    } else {
        if (!offerDownload(context, *course, executable, kKestrasoft, Spacing::Two))
            return LaunchOutcome::NotInstalled;
        if (!writeHandOver(context, handOver, kKestrasoft))
            return LaunchOutcome::HandOverFailed;
    }
    return start(context, executable, kKestrasoft);
}

} // namespace zentrova::portal::catalog
