/* The iconv that FreeXL's Windows build converts its workbooks' text with: to UTF-8 from
 * UTF-16LE and from the Windows code pages (CP936, CP1252, ...), through Windows' own
 * conversions. MinGW-w64 has no iconv, and Debian has none built for it. */
#ifndef SCOREBOARD_WINDOWS_ICONV_H
#define SCOREBOARD_WINDOWS_ICONV_H
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;
iconv_t iconv_open(const char* to, const char* from);
size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif
#endif
