#pragma once

#include <QString>

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::catalog {

class CourseTable;

// The launch buttons outside the course list: three on the login screen
// (no login needed) and three on the program menu.
enum class ProgramButton {
    LoginManager, // picManager
    LoginPrep,    // PicPrep
    LoginSibling, // PicWe: the sibling program, "<key>.exe" without a version check
    MenuMain,     // picMenu(0)
    MenuManager,  // picMenu(3), shown to teachers only
    MenuPrep,     // picMenu(4)
};

enum class LaunchOutcome {
    Started,
    NotInstalled,   // still missing after the download page; the user was told
    TeacherOnly,    // the manager program refused to a student
    UnknownCourse,  // a program number this portal has no course for; the user was told
    NoVersionFile,  // course list: the version file the server names is missing
    StartFailed,    // the executable could not be started; the user was told
    HandOverFailed, // a hand-over key could not be written; the user was told, nothing started
};

// Starts the program behind a button: the download page when it is not
// installed, the patch or full-install page when it is behind the server,
// the hand-over keys for the course program, then the executable by path.
// The portal neither waits for the program nor watches it.
LaunchOutcome launchProgram(PortalContext& context, const CourseTable& courses,
                            ProgramButton button);

// Starts the course of a course-list title by its program number. The
// manager program (14) is for teachers only; the version file and the
// version to compare come from the server's row for the number.
LaunchOutcome launchFromCourseList(PortalContext& context, const CourseTable& courses,
                                   int programNumber);

// Shows the vendor web site + page in the download window; returns when
// the user has closed it. A site setting that
// is not a web address is told instead, and no window opens.
void showDownloadPage(PortalContext& context, const QString& page);

// The course list's answer to a course that is not ready.
QString tryLaterMessage();

} // namespace zentrova::portal::catalog
