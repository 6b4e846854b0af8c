// Any bytes as a contestant list's workbook: the zip and XML reader either refuses with a
// reason or gives rows within the sheet's bounds, and never reads past them.
#include "core/xlsxsheet.h"

#include <cstdlib>

using namespace sb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<SheetRows> sheet = readFirstSheet(bytes, &error);
    if (!sheet) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (sheet->rows.size() > kMaxSheetRows + 1)
        std::abort();
    for (const QStringList& row : sheet->rows)
        if (row.size() > kMaxSheetColumns)
            std::abort();
    return 0;
}
