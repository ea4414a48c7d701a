#pragma once

#include <QString>

namespace zentrova {

// The text with the given password replaced by "****" wherever it occurs.
// A password of one to three characters is left: inside ordinary words the
// gap would give it away.
QString hidePassword(QString text, const QString& password);

// The text with every PWD= / Password= value (plain, quoted or braced)
// replaced by "****", and the given password hidden as above: for text a
// driver or a setting wrote.
QString maskSecrets(QString text, const QString& password = {});

// Whether a deployment setting ("section/key", in any letter case) holds a
// password: its key names one ("Password", "FtpPassword", "PWD").
bool isPasswordSetting(const QString& key);

} // namespace zentrova
