// What the programs read from the Access reader's output: any bytes give
// the same answers however they arrive, or a malformed stream; an answer
// given is whole (every row has every column) and frames back to itself.
#include "common/access_reader/table_stream.h"

#include "fuzz_input.h"

#include <string>
#include <vector>

using zentrova::access_reader::StreamReader;
using zentrova::access_reader::TableAnswer;

namespace {

bool same(const TableAnswer& a, const TableAnswer& b) {
    return a.kind == b.kind && a.columns == b.columns && a.recordedRows == b.recordedRows &&
           a.values == b.values && a.reason == b.reason;
}

struct Reading {
    std::vector<TableAnswer> answers;
    bool malformed = false;
};

Reading read(std::string_view bytes, std::size_t chunk) {
    StreamReader reader;
    Reading reading;
    for (std::size_t at = 0; at < bytes.size() && !reading.malformed; at += chunk) {
        reader.add(bytes.substr(at, chunk));
        for (;;) {
            TableAnswer answer;
            const StreamReader::Step step = reader.next(answer);
            if (step == StreamReader::Step::NeedMore)
                break;
            if (step == StreamReader::Step::Malformed) {
                reading.malformed = true;
                FUZZ_CHECK(!reader.problem().empty());
                break;
            }
            reading.answers.push_back(std::move(answer));
        }
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // Most inputs begin as the reader's output does, so that the answers are reached.
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        bytes = zentrova::access_reader::streamHeader() + bytes;
    const Reading whole = read(bytes, bytes.size() + 1);
    for (const std::size_t chunk : {1, 2, 5, 64}) {
        const Reading cut = read(bytes, chunk);
        FUZZ_CHECK(cut.malformed == whole.malformed && cut.answers.size() == whole.answers.size());
        for (std::size_t i = 0; i < cut.answers.size(); ++i)
            FUZZ_CHECK(same(cut.answers[i], whole.answers[i]));
    }
    for (const TableAnswer& answer : whole.answers) {
        if (answer.kind == TableAnswer::Kind::Rows)
            FUZZ_CHECK(!answer.columns.empty() &&
                       answer.values.size() == answer.rowCount() * answer.columns.size());
        StreamReader again;
        again.add(zentrova::access_reader::streamHeader() +
                  zentrova::access_reader::framedAnswer(answer));
        TableAnswer back;
        FUZZ_CHECK(again.next(back) == StreamReader::Step::Answer && same(back, answer));
        FUZZ_CHECK(again.drained());
    }
    return 0;
}
