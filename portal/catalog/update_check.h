#pragma once

#include <QString>

namespace zentrova::portal {

class PortalContext;
class CourseTable;

// What the login update check shows on the login screen while it runs.
class UpdateCheckView {
public:
    virtual ~UpdateCheckView() = default;
    virtual void showWait(bool visible) = 0;
    // One server row: the bar picture and "Checking Updated Program..." + program.
    virtual void showProgress(const QString& barPicturePath, const QString& text) = 0;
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

} // namespace zentrova::portal
