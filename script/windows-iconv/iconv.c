/* iconv.h's three functions on MultiByteToWideChar and WideCharToMultiByte. Each call
 * converts all its input or nothing: FreeXL gives a whole string and room for it. */
#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The code page a name means: UTF-16LE, ASCII, MacRoman or CPnnn; 0 for none known. */
static UINT codePageOf(const char* name) {
    if (_stricmp(name, "UTF-16LE") == 0)
        return 1200;
    if (_stricmp(name, "UTF-8") == 0)
        return CP_UTF8;
    if (_stricmp(name, "ASCII") == 0)
        return 20127;
    if (_stricmp(name, "MacRoman") == 0)
        return 10000;
    if (_strnicmp(name, "CP", 2) == 0) {
        char* end = NULL;
        const unsigned long page = strtoul(name + 2, &end, 10);
        if (end != name + 2 && *end == '\0' && page > 0 && page < 65536 && IsValidCodePage(page))
            return (UINT)page;
    }
    return 0;
}

iconv_t iconv_open(const char* to, const char* from) {
    const UINT source = codePageOf(from);
    if (codePageOf(to) != CP_UTF8 || source == 0) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    return (iconv_t)(size_t)source;
}

size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    const UINT source = (UINT)(size_t)cd;
    if (in == NULL || *in == NULL)
        return 0; /* no shift state to reset */
    if (*inLeft > 0x7FFFFFFF / 2) {
        errno = E2BIG;
        return (size_t)-1;
    }
    const wchar_t* wide;
    wchar_t* converted = NULL;
    int units;
    if (source == 1200) {
        if (*inLeft % 2 != 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        wide = (const wchar_t*)*in;
        units = (int)(*inLeft / 2);
    } else {
        units = *inLeft ? MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, *in, (int)*inLeft,
                                              NULL, 0)
                        : 0;
        if (*inLeft && units == 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        converted = (wchar_t*)malloc(sizeof(wchar_t) * (units ? units : 1));
        if (!converted) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, *in, (int)*inLeft, converted, units);
        wide = converted;
    }
    int bytes = units ? WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, units, NULL, 0,
                                            NULL, NULL)
                      : 0;
    if (units && bytes == 0) {
        free(converted);
        errno = EILSEQ;
        return (size_t)-1;
    }
    if ((size_t)bytes > *outLeft) {
        free(converted);
        errno = E2BIG;
        return (size_t)-1;
    }
    if (bytes)
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, units, *out, bytes, NULL, NULL);
    free(converted);
    *in += *inLeft;
    *inLeft = 0;
    *out += bytes;
    *outLeft -= (size_t)bytes;
    return 0;
}

int iconv_close(iconv_t cd) {
    (void)cd;
    return 0;
}
