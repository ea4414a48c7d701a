// Stands in for the Access reader in tests. ZENTROVA_STAND_IN_READER says
// how it behaves:
//   hang     prints the opening and then waits for ever
//   crash    prints the opening and then ends as by a fault
//   garbage  prints the opening and then something that is no answer
//   exit     prints the opening and ends with code 3
//   answer   answers every table with one column "pversion" holding the
//            file's name, as the reader would
// Every start adds a line to the file ZENTROVA_STAND_IN_READER_LOG names.

#include "common/access_reader/table_stream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    using zentrova::access_reader::TableAnswer;
    const char* log = std::getenv("ZENTROVA_STAND_IN_READER_LOG");
    if (log)
        std::ofstream(log, std::ios::app | std::ios::binary) << argc - 1 << '\n';
    const char* mode = std::getenv("ZENTROVA_STAND_IN_READER");
    const std::string how = mode ? mode : "";
    std::fputs(zentrova::access_reader::streamHeader().c_str(), stdout);
    std::fflush(stdout);
    if (how == "hang")
        std::this_thread::sleep_for(std::chrono::hours(1));
    if (how == "crash")
        std::abort();
    if (how == "garbage")
        std::fputs("A5:T9:damaged", stdout);
    if (how == "exit")
        return 3;
    if (how == "answer") {
        for (int i = 1; i + 1 < argc; i += 2) {
            TableAnswer answer;
            answer.kind = TableAnswer::Kind::Rows;
            answer.columns = {"pversion"};
            answer.values = {std::string(argv[i])};
            answer.recordedRows = 1;
            std::fputs(zentrova::access_reader::framedAnswer(answer).c_str(), stdout);
        }
    }
    return 0;
}
