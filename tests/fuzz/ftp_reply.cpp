// The FTP reply reader gives the same replies and the same fault however the
// bytes are cut into reads, and holds no more than its cap between reads.
#include "tools/ftp/ftp_reply.h"

#include "fuzz_input.h"

#include <QList>

using zentrova::ftp::FtpReply;
using zentrova::ftp::ReplyReader;

namespace {

struct Outcome {
    QList<FtpReply> replies;
    ReplyReader::Fault fault = ReplyReader::Fault::None;
    qint64 lines = 0;
};

Outcome readInChunks(const QByteArray& bytes, qsizetype chunk) {
    ReplyReader reader;
    Outcome outcome;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const QByteArray piece = bytes.mid(at, chunk);
        reader.feed(piece.constData(), piece.size());
        while (const std::optional<FtpReply> reply = reader.next())
            outcome.replies << *reply;
        FUZZ_CHECK(reader.held() <= ReplyReader::kMaxReply);
    }
    outcome.fault = reader.fault();
    outcome.lines = reader.linesRead();
    return outcome;
}

bool same(const Outcome& a, const Outcome& b) {
    if (a.fault != b.fault || a.replies.size() != b.replies.size())
        return false;
    for (qsizetype i = 0; i < a.replies.size(); ++i)
        if (a.replies[i].code != b.replies[i].code || a.replies[i].text != b.replies[i].text)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A short input stands for a long stream: the first byte says how often
    // the rest repeats, up to well past the cap.
    if (size < 2)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size) - 1);
    const qsizetype most = 2 * ReplyReader::kMaxReply / rest.size() + 1;
    const QByteArray bytes = rest.repeated(qMin<qsizetype>(most, 1 + data[0] * data[0] / 8));
    const Outcome whole = readInChunks(bytes, bytes.size());
    for (const qsizetype chunk : {1, 3, 64, 1000, 16 * 1024}) {
        const Outcome cut = readInChunks(bytes, chunk);
        FUZZ_CHECK(same(whole, cut));
        // A fault may come before the last line is read; without one every line is.
        FUZZ_CHECK(whole.fault != ReplyReader::Fault::None || cut.lines == whole.lines);
    }
    for (const FtpReply& reply : whole.replies)
        FUZZ_CHECK(reply.code >= 100 && reply.code <= 999 &&
                   reply.text.size() <= ReplyReader::kMaxReply);
    return 0;
}
