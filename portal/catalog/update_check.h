#pragma once

#include "common/db/row.h"
#include "common/localdb/local_database.h"
#include "portal/catalog/course_table.h"

#include <QString>
#include <optional>

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::catalog {

// The course a row of the server's program list (ZTV_Program) stands for at
// the login check. A number beyond the table's range is no course (never
// another one cut short).
std::optional<CourseEntry> checkedCourse(const db::Row& server, const CourseTable& courses);

// The wait picture a screen shows while its courses are checked against the
// server.
class CheckProgressView {
public:
    virtual ~CheckProgressView() = default;
    virtual void showWait(bool visible) = 0;
    // One server row: the bar picture and "Checking Updated Program..." + program.
    virtual void showProgress(const QString& barPicturePath, const QString& text) = 0;
};

// Steps the wait picture once per server row: the bar pictures run 1 to 10
// and start again, and the window system paints before the row is checked.
class CheckProgress {
public:
    CheckProgress(const PortalContext& context, CheckProgressView& view)
        : context_(context), view_(view) {}
    void step(const QString& program);

private:
    const PortalContext& context_;
    CheckProgressView& view_;
    int bar_ = 1;
};

// What the login update check shows on the login screen while it runs.
class UpdateCheckView : public CheckProgressView {
public:
    virtual void showUpdateCount(const QString& text) = 0;
    // The check ends with the whole ID text selected and focused.
    virtual void focusName() = 0;
};

// Saves the server's screen theme, gives its picture to the program menu
// when it is installed, then runs the login update check. Returns the
// number of installed courses that are behind the server.
int runLoginUpdateCheck(PortalContext& context, const CourseTable& courses, UpdateCheckView& view);

// InstallFolder + "\corvane_Update_Main.mdb"; created with its two tables
// when an installation lacks it.
QString updateListPath(const PortalContext& context);
// The update list, opened (and made when missing) for reading and writing.
// One that cannot be read whole or changed here is set aside as <name>.bak
// and replaced by a new list; throws only when that cannot be done either.
localdb::LocalDatabase openUpdateList(const PortalContext& context);

} // namespace zentrova::portal::catalog
