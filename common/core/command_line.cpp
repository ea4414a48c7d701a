#include "common/core/command_line.h"

#include "common/core/activity_log.h"
#include "common/platform/console.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zentrova {

ProgramOptions beginProgram(const QCoreApplication& app, const QString& name,
                            const QString& description) {
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZENTROVA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Deployment settings file (default: %1.ini "
                                                   "beside the program).")
                                        .arg(QCoreApplication::applicationName()),
                                    QStringLiteral("FILE"));
    parser.addOption(config);
    // Without a console, Qt shows the answers to --help and --version in a box.
    if (platform::connectConsoleOutput())
        qputenv("QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES", "1");
    parser.process(app);

    ProgramOptions options;
    options.configPath =
        parser.isSet(config)
            ? QFileInfo(parser.value(config)).absoluteFilePath()
            : QDir(QCoreApplication::applicationDirPath())
                  .filePath(QCoreApplication::applicationName() + QStringLiteral(".ini"));
    activity_log::open(name);
    return options;
}

} // namespace zentrova
