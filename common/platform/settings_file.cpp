#include "common/platform/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace zentrova::platform {
namespace {

struct Entry {
    QString key;
    QString value;
};

struct Group {
    QString name;
    std::vector<Entry> entries;
};

QString groupName(const QString& application, const QString& section) {
    return application + QLatin1Char('\\') + section;
}

// Values may hold any character; a backslash, CR and LF are escaped so that
// one value always stays on one line.
QString escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            QChar n = text[++i];
            out += n == QLatin1Char('r') ? QChar(u'\r') : n == QLatin1Char('n') ? QChar(u'\n') : n;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<Group> load(const QString& path) {
    std::vector<Group> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            groups.push_back({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || groups.empty())
            continue;
        groups.back().entries.push_back({line.left(eq), unescape(line.mid(eq + 1))});
    }
    return groups;
}

void save(const QString& path, const std::vector<Group>& groups) {
    QString text;
    for (const Group& g : groups) {
        text += QLatin1Char('[') + g.name + QLatin1String("]\n");
        for (const Entry& e : g.entries)
            text += e.key + QLatin1Char('=') + escape(e.value) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Like a registry write that is refused, a store that cannot be written
    // loses the value; the previous file stays whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        qWarning("cannot write the settings file %s", qPrintable(path));
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QString SettingsFile::ReadSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& defaultValue) const {
    const QString name = groupName(application, section);
    for (const Group& g : load(path_)) {
        if (!sameName(g.name, name))
            continue;
        for (const Entry& e : g.entries)
            if (sameName(e.key, key))
                return e.value;
    }
    return defaultValue;
}

void SettingsFile::WriteSetting(const QString& application, const QString& section,
                                const QString& key, const QString& value) {
    std::vector<Group> groups = load(path_);
    const QString name = groupName(application, section);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& g) { return sameName(g.name, name); });
    if (group == groups.end()) {
        groups.push_back({name, {}});
        group = std::prev(groups.end());
    }
    auto entry = std::find_if(group->entries.begin(), group->entries.end(),
                              [&](const Entry& e) { return sameName(e.key, key); });
    if (entry == group->entries.end())
        group->entries.push_back({key, value});
    else if (entry->value == value)
        return; // the file already says so; rewriting it would only cost a disk flush
    else
        entry->value = value;
    save(path_, groups);
}

std::unique_ptr<SettingsStore> SettingsStore::openFile(const QString& path) {
    return std::make_unique<SettingsFile>(path);
}

} // namespace zentrova::platform
