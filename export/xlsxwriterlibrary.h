#pragma once
// The functions of libxlsxwriter that the results workbook uses, one table of them.
//
// On Linux the library is loaded when the first workbook is written, not when the board
// starts: with the libcrypto it links, it cost every start of the board about 1.4 ms and
// 1.5 MB of memory, for a file few evenings write. On Windows it is linked in, as it is built
// static there.
#include <QString>
#include <xlsxwriter.h>

namespace sb {

#define SB_XLSXWRITER_FUNCTIONS(X)                                                                 \
    X(workbook_new_opt)                                                                            \
    X(workbook_add_format)                                                                         \
    X(workbook_add_worksheet)                                                                      \
    X(workbook_close)                                                                              \
    X(format_set_bold)                                                                             \
    X(format_set_font_strikeout)                                                                   \
    X(format_set_font_color)                                                                       \
    X(worksheet_write_string)                                                                      \
    X(worksheet_write_number)                                                                      \
    X(worksheet_write_comment)                                                                     \
    X(worksheet_freeze_panes)                                                                      \
    X(worksheet_set_column)                                                                        \
    X(lxw_strerror)

struct XlsxWriterLibrary {
#define SB_XLSXWRITER_POINTER(name) decltype(&::name) name = nullptr;
    SB_XLSXWRITER_FUNCTIONS(SB_XLSXWRITER_POINTER)
#undef SB_XLSXWRITER_POINTER
};

// The library, loaded on the first call; null, with why, when it cannot be loaded.
const XlsxWriterLibrary* xlsxWriterLibrary(QString* error);

} // namespace sb
