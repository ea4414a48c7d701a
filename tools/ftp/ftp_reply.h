#pragma once

#include <QByteArray>
#include <optional>

namespace zentrova::ftp {

// One reply of an FTP server: its code and its text, every line of it.
struct FtpReply {
    int code = 0;
    QByteArray text;

    bool positive() const { return code >= 200 && code < 300; }
    // The server says the file is not there (550 comes for refusals too;
    // only its wording tells the two apart).
    bool saysNoSuchFile() const;
};

// Cuts the bytes of a control connection into replies, one-line ("250 Done")
// or several lines ("250-..." up to "250 ...").
class ReplyReader {
public:
    // The longest reply taken, every line with its line end: far above any
    // reply to the commands sent, and a server sending more (an endless line
    // or a reply of lines that never ends) must not grow the tool's memory.
    static constexpr qsizetype kMaxReply = 64 * 1024;

    enum class Fault {
        None,
        NotAReply, // a line came that is no reply
        TooLong,   // a reply grew past kMaxReply
    };

    // Bytes after a fault are dropped.
    void feed(const char* data, qsizetype size);
    // The next whole reply, or nothing until more bytes come. Once it gives
    // nothing, at most kMaxReply bytes are held.
    std::optional<FtpReply> next();
    // After a fault what follows cannot be trusted; the reader gives nothing
    // more until cleared.
    Fault fault() const { return fault_; }
    bool broken() const { return fault_ != Fault::None; }
    // Lines ended so far, of whole replies or of one still coming: each is
    // progress, where bytes of a line that never ends are not.
    qint64 linesRead() const { return linesRead_; }
    qsizetype held() const { return buffer_.size() + partial_.text.size(); }
    void clear();

private:
    void breakOff(Fault fault);

    QByteArray buffer_;
    qsizetype searched_ = 0;     // bytes of buffer_ known to hold no line end
    FtpReply partial_;           // of a reply of several lines, while it lasts
    qsizetype partialBytes_ = 0; // of its lines as they came
    qint64 linesRead_ = 0;
    Fault fault_ = Fault::None;
};

} // namespace zentrova::ftp
