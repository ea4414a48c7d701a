/*
 * Turns table answers into length-framed bytes and back again. On the writing side, framedAnswer
 * passes the parts of a TableAnswer to an AnswerWriter, which tags each one and puts the total
 * length in front. On the reading side, StreamReader gathers bytes in its buffer, accepts the
 * header once, and waits until frameOf finds a whole answer there. Only then does readAnswer take
 * the items out through Items, in the same order as framedAnswer put them in, so a change to one
 * needs the same change in the other.
 */
#include "common/access_reader/table_stream.h"

#include <charconv>

namespace zentrova::access_reader {
namespace {

// Writer and reader both build the header from this text, and the reader compares it whole, so
// changing it makes older and newer streams refuse each other.
constexpr std::string_view kStreamHeader = "zentrova-access-tables 1";
constexpr std::string_view kRowsAnswer = "rows";
constexpr std::string_view kNoTableAnswer = "no-table";
constexpr std::string_view kDamagedAnswer = "damaged";

// A length or count: at most 18 digits, so that it fits without overflow.
constexpr std::size_t kMaxDigits = 18;

// The items of one answer, read front to back.
class Items {
public:
    // Holds a view, not a copy: the bytes must stay in place and unchanged while the items are
    // read.
    explicit Items(std::string_view bytes) : rest_(bytes) {}

    bool empty() const { return rest_.empty(); }
    std::size_t left() const { return rest_.size(); }

    // The length is compared with what is left after the tag, so "T5:ab" is refused. The tag is
    // already gone by then, so a failed read cannot be tried again.
    bool text(std::string& out) {
        std::uint64_t length = 0;
        if (!tagged('T', ':', length) || length > rest_.size())
            return false;
        out.assign(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return true;
    }
    bool number(std::uint64_t& out) { return tagged('N', ';', out); }
    // Keeps NULL and empty text apart: 'Z' gives no value, "T0:" gives an empty string.
    bool value(std::optional<std::string>& out) {
        if (!rest_.empty() && rest_.front() == 'Z') {
            rest_.remove_prefix(1);
            out.reset();
            return true;
        }
        std::string text;
        if (!this->text(text))
            return false;
        out = std::move(text);
        return true;
    }

private:
    // Reads a tag, its digits and the end mark. For "T12:" the colon is at 3, the digits are the 2
    // characters from 1, and 4 characters are removed. Nothing is removed when it returns false.
    bool tagged(char tag, char end, std::uint64_t& out) {
        if (rest_.empty() || rest_.front() != tag)
            return false;
        const std::size_t stop = rest_.find(end);
        // A stop below 2 means no digits, as in "T:". An end mark found far away, inside some
        // later value, fails the digit limit.
        if (stop == std::string_view::npos || stop < 2 || stop - 1 > kMaxDigits)
            return false;
        const std::string_view digits = rest_.substr(1, stop - 1);
        const auto [last, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // from_chars stops quietly at the first character that is no digit, so "1x" is caught only
        // by comparing where it stopped.
        if (error != std::errc() || last != digits.data() + digits.size())
            return false;
        rest_.remove_prefix(stop + 1);
        return true;
    }

    std::string_view rest_;
};

// The length framing an answer, once its digits have all arrived: the
// answer's length and where its items begin; nothing while incomplete.
enum class Frame { Incomplete, Bad, Whole };
// For "A12:" the length becomes 12 and itemsAt 4. Both are to be used only when the result is
// Whole.
Frame frameOf(std::string_view bytes, std::uint64_t& length, std::size_t& itemsAt) {
    if (bytes.empty())
        return Frame::Incomplete;
    if (bytes.front() != 'A')
        return Frame::Bad;
    // The longest sound start without a colon is 'A' and 18 digits, 19 bytes. From 20 bytes on,
    // waiting for more could not help.
    const std::size_t colon = bytes.find(':');
    if (colon == std::string_view::npos)
        return bytes.size() > kMaxDigits + 1 ? Frame::Bad : Frame::Incomplete;
    const std::string_view digits = bytes.substr(1, colon - 1);
    const auto [last, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), length);
    if (digits.empty() || digits.size() > kMaxDigits || error != std::errc() ||
        last != digits.data() + digits.size())
        return Frame::Bad;
    itemsAt = colon + 1;
    return Frame::Whole;
}

// On false, problem says why and answer may be partly filled.
bool readAnswer(Items& items, TableAnswer& answer, std::string& problem) {
    std::string kind;
    if (!items.text(kind)) {
        problem = "an answer without its kind";
        return false;
    }
    // The caller may pass the same object again, so rows of an earlier answer must go first.
    answer = TableAnswer();
    if (kind == kNoTableAnswer) {
        answer.kind = TableAnswer::Kind::NoTable;
    } else if (kind == kDamagedAnswer) {
        answer.kind = TableAnswer::Kind::Damaged;
        if (!items.text(answer.reason)) {
            problem = "a damaged answer without its reason";
            return false;
        }
    } else if (kind == kRowsAnswer) {
        answer.kind = TableAnswer::Kind::Rows;
        std::uint64_t columns = 0;
        std::uint64_t rows = 0;
        // Every column name and value takes at least one byte.
        if (!items.number(columns) || columns == 0 || columns > items.left()) {
            problem = "a table without a sound column count";
            return false;
        }
        // The count comes from the stream; the check against the bytes left keeps a wrong one from
        // asking for a huge allocation.
        answer.columns.resize(columns);
        for (std::string& name : answer.columns)
            if (!items.text(name)) {
                problem = "a column without its name";
                return false;
            }
        // Dividing avoids the overflow that rows * columns could have. With 3 columns and 10 bytes
        // left, at most 3 rows pass. The recorded count is not compared with the rows read.
        if (!items.number(answer.recordedRows) || !items.number(rows) ||
            rows > items.left() / columns) {
            problem = "a table without sound row counts";
            return false;
        }
        answer.values.resize(rows * columns);
        for (std::optional<std::string>& value : answer.values)
            if (!items.value(value)) {
                problem = "a row cut short";
                return false;
            }
    } else {
        problem = "an answer of an unknown kind";
        return false;
    }
    if (!items.empty()) {
        problem = "an answer longer than its items";
        return false;
    }
    return true;
}

} // namespace

// The size counts bytes, not characters: "é" in UTF-8 is written with length 2.
void AnswerWriter::text(std::string_view bytes) {
    items_ += 'T';
    items_ += std::to_string(bytes.size());
    items_ += ':';
    items_ += bytes;
}

void AnswerWriter::number(std::uint64_t value) {
    items_ += 'N';
    items_ += std::to_string(value);
    items_ += ';';
}

void AnswerWriter::null() {
    items_ += 'Z';
}

// Leaves the items as they are. The single item "T8:no-table" is 11 bytes long and gives
// "A11:T8:no-table".
std::string AnswerWriter::framed() const {
    return 'A' + std::to_string(items_.size()) + ':' + items_;
}

std::string streamHeader() {
    return 'T' + std::to_string(kStreamHeader.size()) + ':' + std::string(kStreamHeader);
}

// Rows need at least one column, since readAnswer refuses 0, and values must fill whole rows:
// rowCount rounds down, so a surplus value would be left over for the reader.
std::string framedAnswer(const TableAnswer& answer) {
    AnswerWriter writer;
    switch (answer.kind) {
    case TableAnswer::Kind::Rows:
        writer.text(kRowsAnswer);
        writer.number(answer.columns.size());
        for (const std::string& name : answer.columns)
            writer.text(name);
        writer.number(answer.recordedRows);
        writer.number(answer.rowCount());
        for (const std::optional<std::string>& value : answer.values)
            value ? writer.text(*value) : writer.null();
        break;
    case TableAnswer::Kind::NoTable:
        writer.text(kNoTableAnswer);
        break;
    case TableAnswer::Kind::Damaged:
        writer.text(kDamagedAnswer);
        writer.text(answer.reason);
        break;
    }
    return writer.framed();
}

// Bytes already read are dropped only when nothing unread follows them; until then used_ marks
// where the unread part begins.
void StreamReader::add(std::string_view bytes) {
    if (used_ > 0 && used_ == buffer_.size()) {
        buffer_.clear();
        used_ = 0;
    }
    buffer_ += bytes;
}

// A non-empty problem_ is what keeps the stream malformed, so the reason must not be empty. The
// first one stays.
StreamReader::Step StreamReader::malformed(std::string why) {
    if (problem_.empty())
        problem_ = std::move(why);
    return Step::Malformed;
}

// Gives at most one answer a call, so call it until it returns NeedMore before adding more. The
// answer counts only with Step::Answer.
StreamReader::Step StreamReader::next(TableAnswer& answer) {
    if (!problem_.empty())
        return Step::Malformed;
    std::string_view rest = std::string_view(buffer_).substr(used_);
    if (!headerRead_) {
        // A short start is compared as far as it goes, so other output is refused at its first
        // wrong byte.
        const std::string header = streamHeader();
        if (rest.size() < header.size())
            return header.starts_with(rest) ? Step::NeedMore
                                            : malformed("it does not start as the reader's output");
        if (!rest.starts_with(header))
            return malformed("it does not start as the reader's output");
        used_ += header.size();
        rest.remove_prefix(header.size());
        headerRead_ = true;
    }
    std::uint64_t length = 0;
    std::size_t itemsAt = 0;
    switch (frameOf(rest, length, itemsAt)) {
    case Frame::Incomplete:
        return Step::NeedMore;
    case Frame::Bad:
        return malformed("an answer without a sound length");
    case Frame::Whole:
        break;
    }
    // itemsAt lies just past a colon found in rest, so the subtraction cannot go below zero.
    if (rest.size() - itemsAt < length)
        return Step::NeedMore;
    Items items(rest.substr(itemsAt, length));
    std::string problem;
    if (!readAnswer(items, answer, problem))
        return malformed(problem);
    // Moves on only after the whole answer was read, so NeedMore leaves its bytes for the next
    // call.
    used_ += itemsAt + length;
    return Step::Answer;
}

} // namespace zentrova::access_reader
