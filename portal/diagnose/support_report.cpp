/*
 * Gathers the PC check's text, the stored settings and the programs' logs into one zip for
 * support, with passwords and the home folder masked. makeSupportReport copies the running
 * portal's values, hands writeSupportReport to another thread, keeps events running until the
 * answer is ready and then tells the user how it went. writeSupportReport collects passwords and
 * settings first, runs the checks next and then sends each entry through one masking step. The zip
 * is built in a QSaveFile, so it takes its final name only once the last step has succeeded.
 */
#include "portal/diagnose/support_report.h"

#include "common/checks/shared_checks.h"
#include "common/core/activity_log.h"
#include "common/core/event_wait.h"
#include "common/core/lasting_worker.h"
#include "common/core/message_boxes.h"
#include "common/core/program_end.h"
#include "common/core/program_names.h"
#include "common/core/program_starter.h"
#include "common/core/secret_mask.h"
#include "common/core/wait_cursor.h"
#include "common/core/zip_writer.h"
#include "common/db/connection_string.h"
#include "common/platform/settings_store.h"
#include "portal/base/portal_context.h"
#include "portal/base/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace zentrova::portal::diagnose {
namespace {

const QString kSupportReportTitle = QStringLiteral("Support Report");

// Every password the report knows of: the settings store's and the
// deployment settings', also those inside connection strings.
QStringList knownPasswords(const Installation& installation, const platform::SettingsStore& store) {
    QStringList passwords;
    for (const SettingKey& key : {keys::BrevantaPassword, keys::CorvanePassword})
        passwords << store.ReadSetting(QLatin1String(key.application),
                                       QLatin1String(kGeneralInformation), QLatin1String(key.key));
    if (installation.config) {
        // A setting whose key marks it as a password counts with its whole value. Any other value
        // is tried as a connection string, and only the password inside it is kept, so server
        // names stay readable in the report.
        for (const QString& key : installation.config->keys()) {
            const QString value = installation.config->text(key);
            if (isPasswordSetting(key)) {
                passwords << value;
                continue;
            }
            try {
                passwords << db::ConnectionString::parse(value, key).password;
            } catch (const db::ConnectionStringError&) {
                // not a connection string
            }
        }
    }
    // A setting that is not set, or a connection string without a password, leaves an empty entry,
    // which names nothing to hide. Comparing with QString() removes null and empty strings alike.
    passwords.removeAll(QString());
    passwords.removeDuplicates();
    return passwords;
}

// The home folder as support may see it: the name alone would tell the user's.
QString homeStandIn() {
#ifdef Q_OS_WIN
    return QStringLiteral("%USERPROFILE%");
#else
    return QStringLiteral("~");
#endif
}

// The home folder first: a password hidden inside its path would keep the
// rest of the path from being found.
QString masked(QString text, const QStringList& passwords, const QString& home) {
    if (!home.isEmpty() && !QDir(home).isRoot())
        for (const QString& form :
             {QDir::fromNativeSeparators(home), QDir::toNativeSeparators(home)})
            text.replace(form, homeStandIn(), Qt::CaseInsensitive);
    // This pass goes by the key in front of a value, the loop after it by the known passwords
    // themselves, so a password quoted without its key is caught too.
    text = maskSecrets(text);
    for (const QString& password : passwords)
        text = hidePassword(text, password);
    return text;
}

// Each key of the three applications, as "application\section\key=value",
// or "... (not set)" without an equals sign: maskSecrets then hides only a
// Password key that holds a value, whatever its length.
QString settingsStoreText(const platform::SettingsStore& store) {
    QStringList lines;
    for (const SettingKey& key : keys::Every) {
        const QString value =
            store.ReadSetting(QLatin1String(key.application), QLatin1String(kGeneralInformation),
                              QLatin1String(key.key));
        const QString name = QStringLiteral("%1\\%2\\%3")
                                 .arg(QLatin1String(key.application),
                                      QLatin1String(kGeneralInformation), QLatin1String(key.key));
        // Null means not set, while a stored empty value still gets its equals sign, so support
        // can tell the two apart.
        lines << (value.isNull() ? name + QStringLiteral(" (not set)")
                                 : name + QLatin1Char('=') + value);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

// The target is the first of three that is not empty: the environment variable, the system's
// desktop folder, the home folder. The last covers a system that reports no desktop.
ReportPlaces ReportPlaces::ofThisUser() {
    QString desktop = qEnvironmentVariable("ZENTROVA_DESKTOP_DIR");
    if (desktop.isEmpty())
        desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        desktop = QDir::homePath();
    return {activity_log::folder(), desktop, QDir::homePath()};
}

QString supportReportName(const QDate& day) {
    return QStringLiteral("Zentrova-support-%1.zip").arg(day.toString(Qt::ISODate));
}

SupportReport writeSupportReport(const Installation& installation, platform::SettingsStore& store,
                                 const ReportPlaces& places, const QDateTime& now) {
    // Read before the checks: the settings store check writes a key of its own.
    const QStringList passwords = knownPasswords(installation, store);
    const QString settings = settingsStoreText(store);
    const checks::CheckReport checked = checks::runAndLog(portalChecks(installation, store));

    const QString path = QDir(places.targetFolder).filePath(supportReportName(now.date()));
    // The exit code is filled in before anything is written, so the caller has the checks' result
    // even when the archive fails.
    SupportReport result{path, QString(), checked.exitCode};
    // The result is not looked at: a folder that could not be made shows itself when the file
    // below fails to open.
    QDir().mkpath(places.targetFolder);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a run that fails
    // halfway leaves the day's earlier report as it was.
    QSaveFile out(path);
    ZipWriter zip(out);
    // Each entry goes in through this function; adding one directly with zip.add would put its
    // text into the archive unmasked.
    const auto add = [&](const QString& name, const QString& text, const QDateTime& modified) {
        return zip.add(name, masked(text, passwords, places.homeFolder).toUtf8(), modified);
    };
    const auto addLogs = [&] {
        for (const QLatin1String program : programs::All) {
            for (const QString& name : activity_log::fileNames(program)) {
                QFile file(QDir(places.logFolder).filePath(name));
                if (!file.open(QIODevice::ReadOnly))
                    continue; // that program has not logged so much
                // The log is read whole, since masking works on text and not on bytes. Its entry
                // keeps the log's own time of change, while the two entries made here carry now. A
                // failed write ends the loops and fails the report, unlike a log that cannot be
                // opened.
                if (!add(QStringLiteral("logs/") + name, QString::fromUtf8(file.readAll()),
                         QFileInfo(file).lastModified()))
                    return false;
            }
        }
        return true;
    };
    // The chain stops at the first step that fails. finish must come before commit, as the file
    // takes no more data once committed; without the commit the temporary file is dropped.
    if (!out.open(QIODevice::WriteOnly) || !add(QStringLiteral("report.txt"), checked.text, now) ||
        !add(QStringLiteral("settings-store.txt"), settings, now) || !addLogs() || !zip.finish() ||
        !out.commit()) {
        // An error of the zip writer goes first. When it has none, the text comes from the file,
        // as after a failed open or commit.
        result.error = zip.error().isEmpty() ? out.errorString() : zip.error();
        activity_log::failure(QStringLiteral("support report %1: %2").arg(path, result.error));
        return result;
    }
    activity_log::note(QStringLiteral("support report written: ") + path);
    return result;
}

Installation installationOf(const PortalContext& context) {
    // The running portal already holds its settings, so the configuration is present and its error
    // stays empty.
    return {context.config.filePath(), context.config, QString(), context.InstallFolder};
}

QString supportReportMadeText(const QString& zipPath) {
    return QStringLiteral("지원 보고서를 만들었습니다. 이 파일을 상담 직원에게 보내 주십시오.\r\n"
                          "The support report is ready. Please send this file to support:\r\n") +
           QDir::toNativeSeparators(zipPath);
}

QString supportReportFailedText(const QString& zipPath, const QString& error) {
    return QStringLiteral("지원 보고서를 저장하지 못했습니다.\r\n"
                          "The support report could not be saved:\r\n") +
           QDir::toNativeSeparators(zipPath) + QStringLiteral("\r\n") + error;
}

void makeSupportReport(PortalContext& context, const ReportPlaces& places) {
    WaitCursor hourglass;
    // The report's thread gets copies of the portal's values; only the
    // settings store is shared, which the menu, taking no input, leaves alone.
    std::future<SupportReport> answer =
        askLastingThread([installation = installationOf(context), &store = context.settings.store(),
                          places, now = context.services.clock.now()] {
            // store is a reference into the context. It stays valid because makeSupportReport
            // waits for this result before it returns.
            return writeSupportReport(installation, store, places, now);
        });
    // The wait of zero seconds only asks whether the result is there, so events are handled
    // between the questions; calling get at once would freeze the windows.
    runEventsUntil([&answer] {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    const SupportReport report = answer.get();
    // Released before a message box opens, so the user answers it with the normal pointer.
    hourglass.release();
    // Only a failed write counts as failure here. A report that lists failed checks was still
    // made, so exitCode is not consulted.
    if (!report.error.isEmpty()) {
        context.services.messages.show(supportReportFailedText(report.zipPath, report.error),
                                       kSupportReportTitle, Icon::Critical);
        return;
    }
    context.services.starter.showInFolder(report.zipPath);
    context.services.messages.show(supportReportMadeText(report.zipPath), kSupportReportTitle,
                                   Icon::Information);
}

} // namespace zentrova::portal::diagnose
