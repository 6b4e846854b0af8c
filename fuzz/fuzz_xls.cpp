// Any bytes as a contestant list's .xls workbook: the reader either refuses with a reason or gives
// rows within the sheet's bounds, and FreeXL is only given a file whose records were checked.
// The bytes also go through the refusal of other kinds of file, which reads their first bytes.
#include "core/filekind.h"
#include "core/xlssheet.h"

#include <cstdlib>

using namespace sb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QString> refusal = foreignFileRefusal(bytes);
        refusal && refusal->isEmpty())
        std::abort();
    QString error;
    const std::optional<SheetRows> sheet = readXlsFirstSheet(bytes, &error);
    if (!sheet) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (sheet->rows.size() > kMaxSheetRows)
        std::abort();
    for (const QStringList& row : sheet->rows)
        if (row.size() > kMaxSheetColumns)
            std::abort();
    return 0;
}
