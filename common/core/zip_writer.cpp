#include "common/core/zip_writer.h"

#include <QIODevice>
#include <QtEndian>
#include <array>

namespace zentrova {
namespace {

constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
constexpr quint16 kVersion = 20;      // 2.0: deflate and folders
constexpr quint16 kUtf8Names = 0x800; // general purpose flag bit 11
constexpr quint32 kLimit = 0xffffffffu;
constexpr std::size_t kMostEntries = 0xffff;

constexpr std::array<quint32, 256> crcTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

quint32 crc32(const QByteArray& data) {
    static constexpr std::array<quint32, 256> table = crcTable();
    quint32 crc = 0xffffffffu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// The raw deflate stream zip keeps: qCompress gives a 4-byte length, then a
// zlib stream whose 2-byte header and 4-byte check value zip does not have.
QByteArray deflated(const QByteArray& data) {
    constexpr qsizetype kLengthAndHeader = 4 + 2;
    constexpr qsizetype kCheckValue = 4;
    const QByteArray zlib = qCompress(data);
    if (zlib.size() <= kLengthAndHeader + kCheckValue)
        return {};
    return zlib.sliced(kLengthAndHeader, zlib.size() - kLengthAndHeader - kCheckValue);
}

// Date and time as MS-DOS kept them, to two seconds; zip cannot go before 1980.
quint16 dosTime(const QTime& time) {
    return quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

quint16 dosDate(const QDate& date) {
    if (date.year() < 1980)
        return quint16((0 << 9) | (1 << 5) | 1);
    return quint16(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
}

void put16(QByteArray& bytes, quint16 value) {
    const quint16 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void put32(QByteArray& bytes, quint32 value) {
    const quint32 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// The fields a file's own header and its directory record share.
void putCommon(QByteArray& bytes, quint16 method, quint16 time, quint16 date, quint32 crc,
               quint32 packedSize, quint32 size, const QByteArray& name) {
    put16(bytes, kVersion);
    put16(bytes, kUtf8Names);
    put16(bytes, method);
    put16(bytes, time);
    put16(bytes, date);
    put32(bytes, crc);
    put32(bytes, packedSize);
    put32(bytes, size);
    put16(bytes, quint16(name.size()));
    put16(bytes, 0); // no extra field
}

} // namespace

bool ZipWriter::write(const QByteArray& bytes) {
    if (out_.write(bytes) != bytes.size()) {
        error_ = out_.errorString();
        return false;
    }
    written_ += bytes.size();
    return true;
}

bool ZipWriter::add(const QString& name, const QByteArray& data, const QDateTime& modified) {
    const QByteArray utf8Name = name.toUtf8();
    if (entries_.size() >= kMostEntries || utf8Name.size() > 0xffff ||
        quint64(data.size()) >= kLimit) {
        error_ = QStringLiteral("%1 does not fit in a zip archive").arg(name);
        return false;
    }
    QByteArray packed = deflated(data);
    const bool deflate = !packed.isEmpty() && packed.size() < data.size();
    if (!deflate)
        packed = data;
    if (quint64(written_) + 30 + utf8Name.size() + packed.size() >= kLimit) {
        error_ = QStringLiteral("the zip archive would pass 4 GiB at %1").arg(name);
        return false;
    }
    const Entry entry{utf8Name,
                      deflate ? kDeflated : kStored,
                      dosTime(modified.time()),
                      dosDate(modified.date()),
                      crc32(data),
                      quint32(packed.size()),
                      quint32(data.size()),
                      quint32(written_)};
    QByteArray header;
    put32(header, 0x04034b50);
    putCommon(header, entry.method, entry.time, entry.date, entry.crc, entry.packedSize, entry.size,
              entry.name);
    header += entry.name;
    if (!write(header) || !write(packed))
        return false;
    entries_.push_back(entry);
    return true;
}

bool ZipWriter::finish() {
    const qint64 start = written_;
    QByteArray directory;
    for (const Entry& entry : entries_) {
        put32(directory, 0x02014b50);
        put16(directory, kVersion); // made by: MS-DOS attributes
        putCommon(directory, entry.method, entry.time, entry.date, entry.crc, entry.packedSize,
                  entry.size, entry.name);
        put16(directory, 0); // no comment
        put16(directory, 0); // disk 0
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, entry.offset);
        directory += entry.name;
    }
    const auto directorySize = quint32(directory.size());
    if (quint64(start) + directorySize >= kLimit) {
        error_ = QStringLiteral("the zip archive would pass 4 GiB");
        return false;
    }
    put32(directory, 0x06054b50);
    put16(directory, 0); // this disk
    put16(directory, 0); // the disk the directory starts on
    put16(directory, quint16(entries_.size()));
    put16(directory, quint16(entries_.size()));
    put32(directory, directorySize);
    put32(directory, quint32(start));
    put16(directory, 0); // no archive comment
    return write(directory);
}

} // namespace zentrova
