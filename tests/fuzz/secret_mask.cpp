// The secret masker never lets a password through, in any form it is given:
// named to the masker, or written into a connection string as the settings
// hold it (plain or quoted) or as the ODBC drivers are given it (braced).
#include "common/core/secret_mask.h"

#include "common/db/connection_string.h"
#include "fuzz_input.h"

using namespace zentrova;

namespace {

QString quoted(QString value, QChar quote) {
    return quote + value.replace(quote, QString(2, quote)) + quote;
}

// The forms a password takes in a text some program logs, with the text
// around it; the same forms with an empty password give what may be shown.
QStringList forms(const QString& password, const QString& around) {
    db::ConnectionString cs;
    cs.provider = QStringLiteral("sqloledb");
    cs.dataSource = QStringLiteral("db.example.com,1433");
    cs.userId = QStringLiteral("academy");
    cs.password = password;
    db::DriverSettings microsoft;
    microsoft.sqlServerDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    QStringList out{cs.toOdbc({}), cs.toOdbc(microsoft),
                    QStringLiteral("Password=") + quoted(password, QLatin1Char('"')),
                    QStringLiteral("PWD=") + quoted(password, QLatin1Char('\''))};
    // Written plain only where the settings reader would read it back whole.
    if (password == password.trimmed() && !password.contains(QLatin1Char(';')) &&
        !password.startsWith(QLatin1Char('"')) && !password.startsWith(QLatin1Char('\'')))
        out << QStringLiteral("Password=") + password;
    for (QString& form : out)
        form = around + QLatin1Char(';') + form + QLatin1Char(';') + around;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = fuzz::fields(data, size, 2);
    const QString password = QString::fromUtf8(parts[0]);
    const QString text = QString::fromUtf8(parts[1]);
    // A mask of stars could spell a password of stars; shorter ones are left
    // by design.
    if (password.size() < 4 || password.contains(QLatin1Char('*')))
        return 0;
    FUZZ_CHECK(!hidePassword(text, password).contains(password));
    FUZZ_CHECK(!maskSecrets(text, password).contains(password));
    // Line breaks end a logged line and the masker's reach with it.
    if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')))
        return 0;
    // The text around each form opens no quote or brace: one left open would
    // reach into the form and make another text of it (an open quote before
    // a key has a test of its own).
    QString around = text;
    for (const char c : {'\n', '\r', '"', '\'', '{', '}'})
        around.remove(QLatin1Char(c));
    const QStringList given = forms(password, around);
    const QStringList bare = forms(QString(), around);
    for (qsizetype i = 0; i < given.size() && i < bare.size(); ++i) {
        // The password may be a piece of what is shown anyway: of the text
        // around, of the separators with it, or of a key ("word=" of "Password=").
        if (bare[i].contains(password) || maskSecrets(bare[i]).contains(password))
            continue;
        FUZZ_CHECK(!maskSecrets(given[i]).contains(password));
    }
    return 0;
}
