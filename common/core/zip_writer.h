#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

class QIODevice;

namespace zentrova {

// Writes a zip archive, one file after another, onto a device: each file
// deflated (or stored, where deflating does not make it smaller), its name
// in UTF-8. Archives of up to 4 GiB and 65,535 files, as every zip reader
// takes them; a file past those limits is refused.
class ZipWriter {
public:
    explicit ZipWriter(QIODevice& out) : out_(out) {}

    // False (with the reason in error()) when the file cannot be added.
    bool add(const QString& name, const QByteArray& data, const QDateTime& modified);
    // Writes the archive's directory; nothing can be added after it.
    bool finish();

    const QString& error() const { return error_; }

private:
    struct Entry {
        QByteArray name;
        quint16 method;
        quint16 time;
        quint16 date;
        quint32 crc;
        quint32 packedSize;
        quint32 size;
        quint32 offset;
    };

    bool write(const QByteArray& bytes);

    QIODevice& out_;
    std::vector<Entry> entries_;
    qint64 written_ = 0;
    QString error_;
};

} // namespace zentrova
