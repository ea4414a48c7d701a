/* See iconv.h. A conversion goes one character at a time through UTF-16, so
 * that an unknown or incomplete character stops it exactly where iconv's
 * callers expect: EILSEQ (cannot be converted), EINVAL (cut short at the end
 * of the input) or E2BIG (no room left in the output). */
#include "iconv.h"

#include <windows.h>

#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

enum { UTF16LE = 1200, UTF8 = 65001 };

struct converter {
    UINT from, to;
};

/* Code page of an iconv name: UTF-8, UCS-2LE / UTF-16LE, CPnnn, WINDOWS-nnn,
 * IBMnnn, ISO-8859-n and a few others by name; 0 when unknown. */
static UINT code_page(const char* name) {
    char n[32];
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof n; ++i)
        n[i] = (char)toupper((unsigned char)name[i]) == '_' ? '-'
                                                            : (char)toupper((unsigned char)name[i]);
    n[i] = 0;
    static const struct {
        const char* name;
        UINT page;
    } named[] = {
        {"UTF-8", UTF8},    {"UTF8", UTF8},      {"UCS-2LE", UTF16LE}, {"UTF-16LE", UTF16LE},
        {"UCS-2", UTF16LE}, {"SHIFT-JIS", 932},  {"SJIS", 932},        {"BIG-5", 950},
        {"BIG5", 950},      {"BIG5-HKSCS", 951}, {"EUC-KR", 949},      {"UHC", 949},
        {"EUC-JP", 20932},  {"EUC-CN", 936},     {"GBK", 936},         {"KOI8-R", 20866},
        {"KOI8-U", 21866},  {"UTF-7", 65000},    {"ASCII", 20127},     {"US-ASCII", 20127},
        {"LATIN1", 28591},
    };
    for (size_t k = 0; k < sizeof named / sizeof named[0]; ++k)
        if (strcmp(n, named[k].name) == 0)
            return named[k].page;
    static const char* const prefixes[] = {"WINDOWS-", "CP", "IBM"};
    for (size_t k = 0; k < sizeof prefixes / sizeof prefixes[0]; ++k) {
        const size_t len = strlen(prefixes[k]);
        if (strncmp(n, prefixes[k], len) == 0 && isdigit((unsigned char)n[len]))
            return (UINT)strtoul(n + len, NULL, 10);
    }
    if (strncmp(n, "ISO-8859-", 9) == 0 && isdigit((unsigned char)n[9]))
        return 28590 + (UINT)strtoul(n + 9, NULL, 10);
    return 0;
}

iconv_t iconv_open(const char* to, const char* from) {
    const UINT t = code_page(to), f = code_page(from);
    if (!t || !f || (t != UTF16LE && !IsValidCodePage(t)) ||
        (f != UTF16LE && !IsValidCodePage(f))) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    struct converter* c = malloc(sizeof *c);
    if (!c) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->from = f;
    c->to = t;
    return c;
}

int iconv_close(iconv_t cd) {
    free(cd);
    return 0;
}

/* Bytes of the next character of a code page text; 0 when the input ends
 * inside it. */
static size_t next_length(UINT page, const unsigned char* in, size_t left) {
    size_t need = 1;
    if (page == UTF16LE) {
        need = 2;
        if (left >= 2 && in[1] >= 0xD8 && in[1] <= 0xDB)
            need = 4; /* a surrogate pair */
    } else if (page == UTF8) {
        need = in[0] < 0x80 ? 1 : in[0] >= 0xF0 ? 4 : in[0] >= 0xE0 ? 3 : in[0] >= 0xC0 ? 2 : 1;
    } else if (IsDBCSLeadByteEx(page, in[0])) {
        need = 2;
    }
    return need <= left ? need : 0;
}

/* The character as UTF-16 units; 0 when it is not a character of the page. */
static int to_utf16(UINT page, const unsigned char* in, size_t length, WCHAR* wide) {
    if (page == UTF16LE) {
        for (size_t i = 0; i < length / 2; ++i)
            wide[i] = (WCHAR)(in[2 * i] | in[2 * i + 1] << 8);
        return (int)(length / 2);
    }
    return MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, (const char*)in, (int)length, wide, 2);
}

/* The UTF-16 units in the page; 0 when the page has no such character. */
static int from_utf16(UINT page, const WCHAR* wide, int units, char* out, int room) {
    if (page == UTF16LE) {
        for (int i = 0; i < units; ++i) {
            out[2 * i] = (char)(wide[i] & 0xFF);
            out[2 * i + 1] = (char)(wide[i] >> 8);
        }
        return units * 2;
    }
    BOOL lossy = FALSE;
    const BOOL exact_only = page != UTF8 && page != 65000;
    const int n = WideCharToMultiByte(page, exact_only ? WC_NO_BEST_FIT_CHARS : 0, wide, units, out,
                                      room, NULL, exact_only ? &lossy : NULL);
    return lossy ? 0 : n;
}

size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left) {
    const struct converter* c = cd;
    if (!in || !*in)
        return 0; /* no shift state to reset */
    while (*in_left > 0) {
        const unsigned char* from = (const unsigned char*)*in;
        const size_t length = next_length(c->from, from, *in_left);
        if (!length) {
            errno = EINVAL;
            return (size_t)-1;
        }
        WCHAR wide[2];
        const int units = to_utf16(c->from, from, length, wide);
        if (units <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        char converted[16];
        const int bytes = from_utf16(c->to, wide, units, converted, (int)sizeof converted);
        if (bytes <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        if ((size_t)bytes > *out_left) {
            errno = E2BIG;
            return (size_t)-1;
        }
        memcpy(*out, converted, (size_t)bytes);
        *out += bytes;
        *out_left -= (size_t)bytes;
        *in += length;
        *in_left -= length;
    }
    return 0;
}
