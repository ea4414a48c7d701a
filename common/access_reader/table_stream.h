#pragma once

// What the Access reader prints on its standard output for the programs that
// start it. Every piece says its own length, so nothing in a value can be
// taken for framing:
//   text    'T' <byte count> ':' <bytes, UTF-8>
//   number  'N' <decimal digits> ';'
//   null    'Z'
//   answer  'A' <byte count> ':' <the answer's items>
// The stream opens with the text kStreamHeader, then holds one answer per
// table asked for, in the order asked, and nothing after the last one. An
// answer is one of:
//   text "rows", the number of columns, each column's name as text, the row
//     count the table's definition records, the number of rows read, then
//     the values (text or null) row by row
//   text "no-table"
//   text "damaged", text saying why
// An answer is printed only once its table has been read to the end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrova::access_reader {

struct TableAnswer {
    enum class Kind { Rows, NoTable, Damaged };
    Kind kind = Kind::Damaged;
    std::vector<std::string> columns;
    std::uint64_t recordedRows = 0;                 // as the table's definition says
    std::vector<std::optional<std::string>> values; // row by row; nothing is NULL
    std::string reason;                             // why it is damaged

    std::size_t rowCount() const { return columns.empty() ? 0 : values.size() / columns.size(); }
};

// Builds the items of one answer.
class AnswerWriter {
public:
    void text(std::string_view bytes);
    void number(std::uint64_t value);
    void null();
    // The answer framed with its length.
    std::string framed() const;

private:
    std::string items_;
};

std::string streamHeader();
std::string framedAnswer(const TableAnswer& answer);

// Takes a stream as it arrives and gives its answers one by one. Anything
// that does not follow the format makes the stream malformed for good.
class StreamReader {
public:
    enum class Step { NeedMore, Answer, Malformed };

    void add(std::string_view bytes);
    Step next(TableAnswer& answer);
    // True when nothing has arrived beyond the answers given so far.
    bool drained() const { return buffer_.size() == used_; }
    const std::string& problem() const { return problem_; }

private:
    Step malformed(std::string why);

    std::string buffer_;
    std::size_t used_ = 0;
    bool headerRead_ = false;
    std::string problem_;
};

} // namespace zentrova::access_reader
