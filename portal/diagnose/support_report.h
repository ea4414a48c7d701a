#pragma once

#include "portal/diagnose/pc_check.h"

#include <QDateTime>
#include <QString>

namespace zentrova::portal {
class PortalContext;
}

namespace zentrova::portal::diagnose {

// Where the support report reads and writes, and whose home folder it hides.
struct ReportPlaces {
    QString logFolder;    // every program's log
    QString targetFolder; // the user's desktop
    QString homeFolder;

    // This user's: the log folder, the desktop (ZENTROVA_DESKTOP_DIR in its
    // place where set) and the home folder.
    static ReportPlaces ofThisUser();
};

struct SupportReport {
    QString zipPath;  // the archive
    QString error;    // why it could not be written; empty when it was
    int exitCode = 0; // the checks' result, as --diagnose gives it
};

// The name of the day's report: Zentrova-support-<yyyy-MM-dd>.zip.
QString supportReportName(const QDate& day);

// Runs the portal's checks of this PC and writes the day's report into the
// target folder (replacing one made earlier that day): report.txt (what
// --diagnose prints), settings-store.txt (every key of the three
// applications the portal uses) and logs/ (each program's log with its
// older files). Every password of the settings store and of the deployment
// settings, every PWD= / Password= value and the home folder are masked in
// every file. Waits up to the checks' limits: run it off the window thread.
SupportReport writeSupportReport(const Installation& installation, platform::SettingsStore& store,
                                 const ReportPlaces& places, const QDateTime& now);

// What the check looks at in the running portal.
Installation installationOf(const PortalContext& context);

// The help menu's support report: written on a thread of its own under the
// hourglass while the windows go on painting, then its folder is shown and
// the user told where it lies, or why it could not be written.
void makeSupportReport(PortalContext& context, const ReportPlaces& places);

// What the user is told, in Korean and English.
QString supportReportMadeText(const QString& zipPath);
QString supportReportFailedText(const QString& zipPath, const QString& error);

} // namespace zentrova::portal::diagnose
