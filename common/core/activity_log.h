#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace zentrova {

// The areas of the support log. Anything logged through Qt reaches the log
// once it is open: these categories, qWarning() and Qt's own messages.
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcFtp)
Q_DECLARE_LOGGING_CATEGORY(lcLogin)
Q_DECLARE_LOGGING_CATEGORY(lcLaunch)
Q_DECLARE_LOGGING_CATEGORY(lcWeb)
Q_DECLARE_LOGGING_CATEGORY(lcUi)      // what the user was shown
Q_DECLARE_LOGGING_CATEGORY(lcProgram) // start, end and everything else
// Values a support person may need only while hunting a fault (a setting's
// value, a server's answer). Off unless QT_LOGGING_RULES enables
// "zentrova.secrets=true"; even then passwords are masked. The rules of the
// deployment settings never turn it on.
Q_DECLARE_LOGGING_CATEGORY(lcSecrets)

// The support log of a program: one line per user-facing message, launch,
// page opened and failed statement or transfer. Every line is masked
// (PWD= / Password= values) as it is written. The file rotates by size:
// <program>.log, then .1.log and .2.log, a few MiB each.
namespace activity_log {

// The folder of every program's log: ZENTROVA_LOG_DIR, or the user's data
// folder.
QString folder();
// The names of a program's log files in that folder, newest first:
// <program>.log, <program>.1.log and <program>.2.log.
QStringList fileNames(const QString& programName);
// Starts writing to <folder>/<program>.log by taking over Qt's message
// handler. Until then nothing is written.
void open(const QString& programName);
void openFile(const QString& path);
// Stops writing and gives Qt its previous handler back.
void close();

// Rotation: a file that has reached maxBytes is moved aside before the
// next line; keepFiles counts the current file and the older ones.
struct Rotation {
    qint64 maxBytes = 4 * 1024 * 1024;
    int keepFiles = 3;
};
void setRotation(Rotation rotation);

// More (or less) detail in some areas for this run: Qt's logging rules,
// separated by ';' ("zentrova.db.debug=true;zentrova.web=false"), as the
// [Log] Rules setting gives them. Debug lines are off unless a rule opens
// them. The secrets area stays off whatever they
// say; QT_LOGGING_RULES still overrides them.
void applyRules(const QString& rules);

void message(const QString& title, const QString& text);
void launch(const QString& path, bool started);
void page(const QString& address);
// One of the categories above.
using Area = const QLoggingCategory& (*)();

// A failure nobody was shown, in its area.
void failure(const QString& what, Area area = lcProgram);
void note(const QString& what);

} // namespace activity_log
} // namespace zentrova
