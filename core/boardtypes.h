#pragma once
// The board's value types (cells, text and cell styles, sizes), shared by every part of it.
#include "gbk.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace sb {

inline constexpr int kBoardSize = 20;  // rows and columns of the board
inline constexpr int kStyleCount = 50; // styles #1 to #50
inline constexpr int kMaxJudges = 15;

// A value per board cell, indexed from 1 (element 0 unused).
template <typename T> using Board = std::array<std::array<T, kBoardSize + 1>, kBoardSize + 1>;

struct FontSpec {
    int32_t angle = 0;
    int32_t bold = 0;
    int32_t italic = 0;
    int32_t strikeout = 0;
    int32_t underline = 0;
    int32_t size = 9;
    QByteArray faceName = GBK("宋体");

    bool operator==(const FontSpec&) const = default;
};

struct TextStyle {
    FontSpec font;
    int32_t colour = 0; // 0x00BBGGRR
    QByteArray text;

    bool operator==(const TextStyle&) const = default;
};

struct CellStyle {
    int32_t startRow = 0;
    int32_t startCol = 0;
    int32_t endRow = 0;
    int32_t endCol = 0;
    TextStyle style;
    int32_t alignment = 0; // 1 left, 2 centre, 3 right
    int32_t background = 0;

    bool operator==(const CellStyle&) const = default;
};

struct BoardCell {
    QByteArray text;
    QByteArray highest;
    QByteArray lowest;
    QByteArray score;
    QByteArray rank;
    QByteArray name;
};

// The language a board speaks in its windows, pages and files; the settings file's keys, the
// terminals' wire texts and the record's commands are the same in each.
enum class BoardLanguage : int32_t { SimplifiedChinese = 0, TraditionalChinese = 1, English = 2 };

// Font style bits of a table cell.
enum StyleBit : int32_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

// The style bits of a font's four flags, and the flags of style bits.
inline int32_t styleBitsOf(const FontSpec& font) {
    return (font.bold == 1 ? Bold : 0) + (font.italic == 1 ? Italic : 0) +
           (font.underline == 1 ? Underline : 0) + (font.strikeout == 1 ? StrikeOut : 0);
}
inline void setStyleFlags(FontSpec& font, int32_t bits) {
    font.bold = (bits & Bold) ? 1 : 0;
    font.italic = (bits & Italic) ? 1 : 0;
    font.underline = (bits & Underline) ? 1 : 0;
    font.strikeout = (bits & StrikeOut) ? 1 : 0;
}

} // namespace sb
