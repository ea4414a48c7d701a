#include "common/core/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zentrova {

ProgramOptions parseCommandLine(const QCoreApplication& app, const QString& description) {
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
    parser.process(app);

    ProgramOptions options;
    options.configPath =
        parser.isSet(config)
            ? QFileInfo(parser.value(config)).absoluteFilePath()
            : QDir(QCoreApplication::applicationDirPath())
                  .filePath(QCoreApplication::applicationName() + QStringLiteral(".ini"));
    return options;
}

} // namespace zentrova
