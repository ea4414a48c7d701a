#pragma once

#include "common/core/deployment_config.h"

#include <QString>
#include <optional>

namespace zentrova::portal::catalog {

// Where a course lives and how its files and download pages are named.
struct CourseEntry {
    QString installFolder;            // Windows path ending in a backslash
    QString courseKey;                // the executable is installFolder + courseKey + "_2.exe"
    QString pageKey;                  // download/C_<pageKey>.html
    QString patchPageKey;             // download/C_<patchPageKey>_Patch.html
    QString versionFile;              // empty where the operation takes it from the server
    bool teachersOnly = false;        // the course list starts it for teachers only
    bool readsKestraUserKeys = false; // an older-generation course: KestraUser keys too
};

// The operations that address courses by program number; each holds its
// own copy of the numbered table, and the copies differ in a few cells.
enum class CourseOperation { LoginCheck, Refresh, DownloadPage, Delete, CourseListLaunch };

// The courses the login screen and the program menu start by button.
enum class ButtonCourse { Sibling, Manager, Prep, Main };

// The names of the numbered courses, from the [Courses] section of the
// deployment settings: 1=Name ... for the named rows, and 19.Short /
// 19.Long for the course known under two names.
struct CourseNames {
    static CourseNames fromConfig(const DeploymentConfig& config);
    QString name(int programNumber) const;
    QString shortName19;
    QString longName19;
    QString names[21];
};

// The course number a server's program number stands for: none for one
// beyond the table's whole-number range (never another course cut short).
std::optional<int> courseNumberOf(long long serverNumber);

// The portal's fixed course table: one row per course, from which the
// keyed lookup, the five numbered copies and the launch buttons are read.
class CourseTable {
public:
    explicit CourseTable(CourseNames names);

    // Exact key (letter case counts); nothing for a key without a row.
    std::optional<CourseEntry> byKey(const QString& courseKey) const;
    // Nothing for a number outside the operation's copy (outside 1-20, and
    // 20 for the delete copy), and for a course whose name the settings do
    // not give (logged): the operation then leaves that course alone.
    std::optional<CourseEntry> byNumber(CourseOperation operation, int programNumber) const;
    // The course a launch button starts, before its version check.
    CourseEntry forButton(ButtonCourse course) const;

private:
    CourseNames names_;
};

// The executable of a course: install folder + course key + "_2.exe".
QString executablePath(const CourseEntry& course);

} // namespace zentrova::portal::catalog
