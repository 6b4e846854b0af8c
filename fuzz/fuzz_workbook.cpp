// Any bytes as a contestant list's workbook: the reader either refuses with a reason or gives
// rows within the sheet's bounds. The first byte chooses the reader: 0 (mod 4) the rest as a
// whole .xlsx (the zip layer); 1 as the shared strings' and the sheet's XML, split at the first
// zero byte, so that the XML readers are reached without the zip's checksums in the way; 2 as
// a whole .ods; 3 as an .ods's content.xml.
#include "core/odssheet.h"
#include "core/xlsxsheet.h"
#include "sheetbounds.h"

#include <cstdlib>

using namespace sb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QString error;
    std::optional<SheetRows> sheet;
    switch (data[0] % 4) {
    case 0:
        sheet = readFirstSheet(bytes, &error);
        break;
    case 1: {
        const qsizetype zero = bytes.indexOf('\0');
        sheet = zero < 0 ? sheetFromParts({}, bytes, &error)
                         : sheetFromParts(bytes.left(zero), bytes.mid(zero + 1), &error);
        break;
    }
    case 2:
        sheet = readFirstOdsSheet(bytes, &error);
        break;
    default:
        sheet = odsSheetFromContent(bytes, &error);
        break;
    }
    checkSheetPromise(sheet, error);
    return 0;
}
