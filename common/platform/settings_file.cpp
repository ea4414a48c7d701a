#include "common/platform/settings_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace zentrova::platform {
namespace {

// Far beyond what the portal stores (a few short keys); a larger file is
// damaged or planted, and reading it would hold every screen that reads a key.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
// Another program in the middle of its own read-modify-write.
constexpr int kLockWaitMs = 5000;

QString groupName(const QString& application, const QString& section) {
    return application + QLatin1Char('\\') + section;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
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

// The file's bytes, or nothing when it exists but cannot be read whole: not
// a regular file (a FIFO would block the program before any window),
// unreadable, or beyond the size cap. A missing file reads as empty.
std::optional<QByteArray> readStoreBytes(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QByteArray();
    if (!info.isFile()) {
        qWarning("the settings file %s is not a regular file; it is left alone", qPrintable(path));
        return std::nullopt;
    }
    if (info.size() > kMaxFileBytes) {
        qWarning("the settings file %s holds more than %lld bytes; it is not read",
                 qPrintable(path), kMaxFileBytes);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read the settings file %s", qPrintable(path));
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        qWarning("the settings file %s holds more than %lld bytes; it is not read",
                 qPrintable(path), kMaxFileBytes);
        return std::nullopt;
    }
    return bytes;
}

// The file as lines of bytes. Only the lines the store understands are
// decoded; every other line (comments, text before the first section,
// bytes that are not UTF-8) is written back exactly as it was read.
class StoreText {
public:
    explicit StoreText(const QByteArray& bytes) {
        if (!bytes.isEmpty())
            lines_ = bytes.split('\n');
        // A file ending in a line break gives one empty piece at the end.
        endsWithBreak_ = bytes.endsWith('\n');
        if (endsWithBreak_)
            lines_.removeLast();
    }

    struct Found {
        qsizetype groupLine = -1;   // the first header of the group
        qsizetype lastInGroup = -1; // its last key line (or the header)
        qsizetype keyLine = -1;
        QString value;
    };

    Found find(const QString& group, const QString& key) const {
        Found found;
        bool inGroup = false;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const QByteArray line = withoutCr(lines_[i]);
            if (isHeader(line)) {
                inGroup = sameName(QString::fromUtf8(line.mid(1, line.size() - 2)), group);
                if (inGroup && found.groupLine < 0)
                    found.groupLine = found.lastInGroup = i;
                continue;
            }
            const qsizetype eq = line.indexOf('=');
            if (!inGroup || eq <= 0)
                continue;
            found.lastInGroup = i;
            if (found.keyLine < 0 && sameName(QString::fromUtf8(line.left(eq)), key)) {
                found.keyLine = i;
                found.value = unescape(QString::fromUtf8(line.mid(eq + 1)));
            }
        }
        return found;
    }

    // The key line keeps its own spelling of the key and its line ending.
    void replaceValue(qsizetype line, const QString& value) {
        const QByteArray& old = lines_[line];
        const qsizetype eq = old.indexOf('=');
        QByteArray updated = old.left(eq + 1) + escape(value).toUtf8();
        if (old.endsWith('\r'))
            updated += '\r';
        lines_[line] = updated;
    }

    void insertAfter(qsizetype line, const QString& key, const QString& value) {
        lines_.insert(line + 1, keyLine(key, value));
    }

    void appendGroup(const QString& group, const QString& key, const QString& value) {
        if (!lines_.isEmpty() && !withoutCr(lines_.last()).isEmpty())
            lines_.append(QByteArray());
        lines_.append('[' + group.toUtf8() + ']');
        lines_.append(keyLine(key, value));
        endsWithBreak_ = true;
    }

    // Removes the key line, and the group's header (with the blank line
    // before it) when no key is left in the group.
    void removeKey(const Found& found) {
        lines_.removeAt(found.keyLine);
        if (found.lastInGroup != found.keyLine || found.groupLine + 1 != found.keyLine)
            return;
        lines_.removeAt(found.groupLine);
        if (found.groupLine > 0 && withoutCr(lines_[found.groupLine - 1]).isEmpty())
            lines_.removeAt(found.groupLine - 1);
    }

    QByteArray bytes() const {
        QByteArray out = lines_.join('\n');
        if (endsWithBreak_ && !lines_.isEmpty())
            out += '\n';
        return out;
    }

private:
    static QByteArray withoutCr(const QByteArray& line) {
        return line.endsWith('\r') ? line.chopped(1) : line;
    }
    static bool isHeader(const QByteArray& line) {
        return line.startsWith('[') && line.endsWith(']');
    }
    static QByteArray keyLine(const QString& key, const QString& value) {
        return key.toUtf8() + '=' + escape(value).toUtf8();
    }

    QList<QByteArray> lines_;
    bool endsWithBreak_ = false;
};

// QLockFile's own wait doubles its pause after each try (100 ms, 200 ms, ...),
// so a writer behind a busy file got about six tries in the whole wait and
// could lose every one of them; short even pauses give it its turn.
bool takeLock(QLockFile& lock) {
    const QDeadlineTimer deadline(kLockWaitMs);
    while (!lock.tryLock(0)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Windows refuses to replace a file that another program is reading at that
// moment (a look without the lock, above); the reader lets go within
// milliseconds, so the replacement is tried again rather than the write lost.
bool saveStoreBytes(const QString& path, const QByteArray& bytes) {
    const QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return true;
        if (file.error() != QFileDevice::RenameError || deadline.hasExpired())
            break;
        QThread::msleep(10);
    }
    qWarning("cannot write the settings file %s", qPrintable(path));
    return false;
}

// Two programs changing the file at once would each rewrite it from what
// they read, and one change would be lost: the file is re-read under its
// lock, edited, and saved only when the edit changed it. A store that cannot
// be read is never rewritten: its other keys would be lost.
bool editLocked(const QString& path, const std::function<bool(StoreText&)>& edit) {
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!takeLock(lock)) {
        qWarning("the settings file %s stays locked by another program", qPrintable(path));
        return false;
    }
    const std::optional<QByteArray> bytes = readStoreBytes(path);
    if (!bytes)
        return false;
    StoreText text(*bytes);
    return !edit(text) || saveStoreBytes(path, text.bytes());
}

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QString SettingsFile::ReadSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& defaultValue) const {
    const std::optional<QByteArray> bytes = readStoreBytes(path_);
    if (!bytes)
        return defaultValue;
    const StoreText::Found found = StoreText(*bytes).find(groupName(application, section), key);
    return found.keyLine >= 0 ? found.value : defaultValue;
}

bool SettingsFile::WriteSetting(const QString& application, const QString& section,
                                const QString& key, const QString& value) {
    const QString group = groupName(application, section);
    // Most writes (the start-up's among them) find the value in place: a
    // look without the lock spares them the lock file. A writer changing the
    // key meanwhile simply comes after this write.
    const std::optional<QByteArray> current = readStoreBytes(path_);
    if (!current)
        return false;
    if (const StoreText::Found found = StoreText(*current).find(group, key);
        found.keyLine >= 0 && found.value == value)
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return editLocked(path_, [&](StoreText& text) {
        const StoreText::Found found = text.find(group, key);
        if (found.keyLine >= 0) {
            if (found.value == value)
                return false; // the file already says so; rewriting it would only cost a disk flush
            text.replaceValue(found.keyLine, value);
        } else if (found.groupLine >= 0) {
            text.insertAfter(found.lastInGroup, key, value);
        } else {
            text.appendGroup(group, key, value);
        }
        return true;
    });
}

bool SettingsFile::DeleteSetting(const QString& application, const QString& section,
                                 const QString& key) {
    const QString group = groupName(application, section);
    // A key that is not there needs no lock (nor a folder for one).
    const std::optional<QByteArray> current = readStoreBytes(path_);
    if (!current)
        return false;
    if (StoreText(*current).find(group, key).keyLine < 0)
        return true;
    return editLocked(path_, [&](StoreText& text) {
        const StoreText::Found found = text.find(group, key);
        if (found.keyLine < 0)
            return false;
        text.removeKey(found);
        return true;
    });
}

std::unique_ptr<SettingsStore> SettingsStore::openFile(const QString& path) {
    return std::make_unique<SettingsFile>(path);
}

} // namespace zentrova::platform
