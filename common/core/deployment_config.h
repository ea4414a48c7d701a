#pragma once

#include "common/platform/drive_paths.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace zentrova {

// The deployment settings of one program: an INI file beside its executable
// (or the one given with --config) holding connection strings, web and FTP
// addresses, credentials and the drive mapping. Keys are "Section/Key" and
// match without regard to letter case. Values are taken as written: ';' and
// ',' are ordinary characters, so connection strings need no quoting.
class DeploymentConfig {
public:
    DeploymentConfig() = default;

    // Throws Error (Settings) naming the file when it cannot be read.
    static DeploymentConfig load(const QString& path);
    static DeploymentConfig fromText(const QString& text, const QString& baseFolder);

    QString text(const QString& key, const QString& fallback = {}) const;
    int number(const QString& key, int fallback) const;
    bool flag(const QString& key, bool fallback) const;
    // A value naming a file or folder; a relative one is taken from the INI
    // file's folder.
    QString path(const QString& key) const;
    bool contains(const QString& key) const;
    // Every key given, as "section/key" in lower case, in order.
    QStringList keys() const { return values_.keys(); }
    void set(const QString& key, const QString& value);

    // The drive letters of the [Drives] section (C=/srv/zentrova/c).
    platform::DrivePaths drivePaths() const;

    const QString& baseFolder() const { return baseFolder_; }
    // The file the settings were read from; empty for settings given as text.
    const QString& filePath() const { return filePath_; }

private:
    QMap<QString, QString> values_; // lower-case "section/key" -> value
    QString baseFolder_;
    QString filePath_;
};

} // namespace zentrova
