// The two INI-style texts the programs read: the deployment settings and,
// on Linux, the settings store file. A value written to the store is read
// back and every other line stays byte for byte; reading either text takes
// time in proportion to its size (libFuzzer's time limit catches the rest).
#include "common/core/deployment_config.h"
#include "common/platform/settings_file.h"
#include "fuzz_input.h"

#include <QFile>

using zentrova::platform::SettingsFile;

namespace {

QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (bytes.endsWith('\n'))
        lines.removeLast();
    return lines;
}

// Before and after differ in one stretch of lines only: at most one line
// changed (the key's) and at most three added (a line break, a section, a key).
bool oneEdit(const QList<QByteArray>& before, const QList<QByteArray>& after) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return before.size() - head - tail <= 1 && after.size() - head - tail <= 3;
}

// Names as the programs give them: letters, digits, '_' and blanks.
QString nameOf(const QByteArray& bytes, const char* fallback) {
    QString name;
    for (const char c : bytes)
        if (QChar::isLetterOrNumber(static_cast<uchar>(c)) || c == '_' || c == ' ')
            name += QLatin1Char(c);
    name = name.trimmed();
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zentrova::fuzz::quietQtLog();
    const QList<QByteArray> parts = zentrova::fuzz::fields(data, size, 4);
    const QByteArray& file = parts[3];

    const zentrova::DeploymentConfig config =
        zentrova::DeploymentConfig::fromText(QString::fromUtf8(file), QStringLiteral("/nowhere"));
    for (const QString& key : config.keys())
        FUZZ_CHECK(config.contains(key) && key == key.toLower());

    const QString path = zentrova::fuzz::scratchFolder() + QStringLiteral("/settings.ini");
    {
        QFile out(path);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(file) == file.size());
    }
    const QString application = QStringLiteral("Brevanta");
    const QString section = nameOf(parts[0], "Section");
    const QString key = nameOf(parts[1], "Key");
    const QString value = QString::fromUtf8(parts[2]);
    SettingsFile store(path);
    store.ReadSetting(application, section, key);
    if (!store.WriteSetting(application, section, key, value))
        return 0; // a store it may not change (too large): left alone
    FUZZ_CHECK(store.ReadSetting(application, section, key) == value);
    QFile in(path);
    FUZZ_CHECK(in.open(QIODevice::ReadOnly));
    FUZZ_CHECK(oneEdit(linesOf(file), linesOf(in.readAll())));
    return 0;
}
