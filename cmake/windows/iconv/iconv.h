/* iconv for the Windows prefix: the POSIX interface over Windows' own code
 * page conversions (MultiByteToWideChar / WideCharToMultiByte), enough for
 * MDBTools to turn Access text (UCS-2LE, or a Jet 3 file's code page such as
 * 949 for Korean) into UTF-8 and back. Built by make-prefix.sh. */
#ifndef ZENTROVA_WIN_ICONV_H
#define ZENTROVA_WIN_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* to, const char* from);
size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
