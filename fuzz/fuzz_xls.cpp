// Any bytes as a contestant list's .xls workbook: the reader either refuses with a reason or gives
// rows within the sheet's bounds, and FreeXL is only given a file whose records were checked.
// The bytes also go through the refusal of other kinds of file, which reads their first bytes.
#include "core/filekind.h"
#include "core/xlssheet.h"
#include "sheetbounds.h"

#include <QCoreApplication>
#include <cstdlib>

using namespace sb;

// FreeXL's process is this program started again as the reader, before libFuzzer reads its
// options; the application is there for the reader's program path.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (const std::optional<int> code = runAsXlsReader(*argc, *argv))
        std::exit(*code);
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QCoreApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QString> refusal = foreignFileRefusal(bytes);
        refusal && refusal->isEmpty())
        std::abort();
    QString error;
    const std::optional<SheetRows> sheet = readXlsFirstSheet(bytes, &error);
    checkSheetPromise(sheet, error);
    return 0;
}
