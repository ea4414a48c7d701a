/*
 * Runs a short Python script in a python3 child process that checks an archive's entries, unpacks
 * them and prints one line for each, then builds an Unzipped from the exit status and both output
 * streams.
 */
#include "tests/support/zip_check.h"

#include <QProcess>

namespace zentrova::test {

Unzipped unzipWithPython(const QString& zipPath, const QString& folder) {
    static const QString script =
        QStringLiteral("import sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1]) as archive:\n"
                       "    bad = archive.testzip()\n"
                       "    if bad is not None:\n"
                       "        sys.exit('damaged: ' + bad)\n"
                       "    archive.extractall(sys.argv[2])\n"
                       "    for info in archive.infolist():\n"
                       "        print(info.filename, info.compress_type)\n");
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Python would otherwise choose the pipe's encoding by the locale, while the names are decoded
    // as UTF-8 below.
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(environment);
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, zipPath, folder});
    Unzipped result;
    if (!python.waitForFinished(60000)) {
        result.error = QStringLiteral("python3 did not run: ") + python.errorString();
        return result;
    }
    // sys.exit with a string prints it to stderr and exits with 1, so a damaged entry leaves ok
    // false and its name in error.
    result.ok = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    result.error = QString::fromUtf8(python.readAllStandardError());
    result.files = QString::fromUtf8(python.readAllStandardOutput())
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

} // namespace zentrova::test
