#pragma once
// What every contestant-list reader promises for any bytes: a refusal says why, and rows stay
// within the sheet's bounds. A broken promise aborts, for libFuzzer to keep the input.
#include "core/workbookxml.h"

#include <QString>
#include <cstdlib>
#include <optional>

inline void checkSheetPromise(const std::optional<sb::SheetRows>& sheet, const QString& error) {
    if (!sheet) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    if (sheet->rows.size() > sb::kMaxSheetRows)
        std::abort();
    for (const QStringList& row : sheet->rows)
        if (row.size() > sb::kMaxSheetColumns)
            std::abort();
}
