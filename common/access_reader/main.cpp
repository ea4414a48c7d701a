// Reads tables of Access files for the programs and prints them in the form
// of table_stream.h:
//   zentrova_access_reader FILE TABLE [FILE TABLE ...]
// The programs start it rather than reading the files themselves: MDBTools
// follows the file's own page pointers, and a damaged file can crash it.
// Jet 3 text is read in the code page that MDB_JET3_CHARSET names.

#include "common/access_reader/table_stream.h"

#include <algorithm>
#include <cstdio>
#include <mdbtools.h>
#include <memory>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#endif

namespace {

using zentrova::access_reader::TableAnswer;

TableAnswer damaged(std::string reason) {
    TableAnswer answer;
    answer.kind = TableAnswer::Kind::Damaged;
    answer.reason = std::move(reason);
    return answer;
}

bool sameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b))
            return false;
    }
    return *a == *b;
}

struct CloseFile {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct FreeTable {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

MdbCatalogEntry* findTable(MdbHandle* mdb, const char* name) {
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && sameName(entry->object_name, name))
            return entry;
    }
    return nullptr;
}

TableAnswer readTable(const char* path, const char* name) {
    const std::unique_ptr<MdbHandle, CloseFile> mdb(mdb_open(path, MDB_NOFLAGS));
    if (!mdb)
        return damaged("MDBTools cannot open it");
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb.get());
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return damaged("its list of tables cannot be read");
    MdbCatalogEntry* entry = findTable(mdb.get(), name);
    if (!entry) {
        TableAnswer none;
        none.kind = TableAnswer::Kind::NoTable;
        return none;
    }
    const std::unique_ptr<MdbTableDef, FreeTable> table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()) || table->num_cols == 0)
        return damaged("the definition of its table cannot be read");
    mdb_rewind_table(table.get());

    TableAnswer answer;
    answer.kind = TableAnswer::Kind::Rows;
    answer.recordedRows = table->num_rows;
    const unsigned columns = table->num_cols;
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(mdb->bind_size + 1));
    std::vector<int> lengths(columns);
    std::vector<bool> isBoolean(columns);
    for (unsigned c = 0; c < columns; ++c) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        answer.columns.emplace_back(column->name);
        isBoolean[c] = column->col_type == MDB_BOOL;
        mdb_bind_column(table.get(), static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
    }
    while (mdb_fetch_row(table.get())) {
        for (unsigned c = 0; c < columns; ++c) {
            // MDBTools gives no length for a NULL (nor for empty text,
            // which Access keeps apart from NULL only in Jet 4 files).
            if (lengths[c] <= 0 && !isBoolean[c])
                answer.values.emplace_back();
            else
                answer.values.emplace_back(std::string(buffers[c].data(), std::size_t(lengths[c])));
        }
    }
    return answer;
}

#ifdef _WIN32
// The programs hand over paths and table names in UTF-16; a narrow argv would
// carry them in the ANSI code page and lose every Korean name on a PC set to
// another language.
std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(std::max(size, 1)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// The path in the ANSI code page, when every character of it has one there.
bool inAnsiCodePage(const wchar_t* path, std::string& out) {
    BOOL lost = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost)
        return false;
    out.assign(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return true;
}

// MDBTools opens its file through the C runtime's narrow calls, which read
// the ANSI code page. Where the long name has characters outside it, the
// file's short (8.3) name, which has none, opens the same file.
std::string openablePath(const wchar_t* path) {
    std::string narrow;
    if (inAnsiCodePage(path, narrow))
        return narrow;
    const DWORD size = GetShortPathNameW(path, nullptr, 0);
    if (size > 0) {
        std::wstring shortPath(size, L'\0');
        const DWORD written = GetShortPathNameW(path, shortPath.data(), size);
        shortPath.resize(written);
        if (written > 0 && inAnsiCodePage(shortPath.c_str(), narrow))
            return narrow;
    }
    return utf8(path);
}

std::vector<std::string> requestArguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(i % 2 == 1 ? openablePath(argv[i]) : utf8(argv[i]));
    return arguments;
}
#else
std::vector<std::string> requestArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

int readAll(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2 || arguments.size() % 2 != 0) {
        std::fputs("usage: zentrova_access_reader FILE TABLE [FILE TABLE ...]\n", stderr);
        return 2;
    }
    const std::string header = zentrova::access_reader::streamHeader();
    std::fwrite(header.data(), 1, header.size(), stdout);
    for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
        const std::string answer = zentrova::access_reader::framedAnswer(
            readTable(arguments[i].c_str(), arguments[i + 1].c_str()));
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
    }
    return std::ferror(stdout) ? 1 : 0;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    // The lengths count bytes: no line-end translation on the way out.
    _setmode(_fileno(stdout), _O_BINARY);
    return readAll(requestArguments(argc, argv));
}
#else
int main(int argc, char** argv) {
    return readAll(requestArguments(argc, argv));
}
#endif
