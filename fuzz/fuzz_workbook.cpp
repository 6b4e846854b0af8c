// Any bytes as a contestant list's workbook: the reader either refuses with a reason or gives
// rows within the sheet's bounds. An even first byte sends the rest as a whole .xlsx (the zip
// layer); an odd one as the shared strings' and the sheet's XML, split at the first zero byte,
// so that the XML readers are reached without the zip's checksums in the way.
#include "core/xlsxsheet.h"

#include <cstdlib>

using namespace sb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QString error;
    std::optional<SheetRows> sheet;
    if (data[0] % 2 == 0) {
        sheet = readFirstSheet(bytes, &error);
    } else {
        const qsizetype zero = bytes.indexOf('\0');
        sheet = zero < 0 ? sheetFromParts({}, bytes, &error)
                         : sheetFromParts(bytes.left(zero), bytes.mid(zero + 1), &error);
    }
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
