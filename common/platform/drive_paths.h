#pragma once

#include <QChar>
#include <QMap>
#include <QString>

namespace zentrova::platform {

// The programs name fixed Windows paths ("C:\Meridan\..."). DrivePaths turns
// such a path into a path of this system: a drive letter that the deployment
// maps stands for that folder (the demo and the tests map drive C on every
// system); an unmapped drive is the real one on Windows and missing
// elsewhere. Below a mapped folder each component matches what is on disk
// without regard to letter case, because the fixed paths rely on the Windows
// file system ignoring it.
class DrivePaths {
public:
    DrivePaths() = default;

    // Maps a drive letter ('C') to a host folder.
    void mapDrive(QChar letter, const QString& hostFolder);
    QString driveFolder(QChar letter) const;

    // "C:\Meridan\Brevanta\Zentrova_2.exe" -> a host path. A path without a
    // drive letter is taken relative to the current folder. An unmapped drive
    // gives the path itself on Windows and a path that does not exist elsewhere.
    QString toHost(const QString& windowsPath) const;

    // A Windows-style relative path ("\interface\main.jpg", "a\b.txt") below a
    // host folder, with the same letter-case matching.
    static QString under(const QString& hostFolder, const QString& windowsRelative);

    // Whether a file name that came from outside (a server row, a setting)
    // names one file inside its folder: no path separator, no drive letter
    // or other colon, no control character, and not empty, "." or ".." once
    // Windows has dropped its trailing dots and blanks.
    static bool isSingleName(const QString& name);

private:
    QMap<QChar, QString> drives_;
};

} // namespace zentrova::platform
