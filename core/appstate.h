#pragma once
// The one application state: every handler of the board reads and writes it in place.
#include "records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <array>

namespace sb {

inline constexpr int kBoardSize = 20;  // rows and columns of the board
inline constexpr int kStyleCount = 50; // styles #1 to #50
inline constexpr int kMaxJudges = 15;
inline constexpr int kUdpPort = 23532;

struct CompetitionSettings {
    int32_t maxMark = 0;
    int32_t teamCount = 0;
    int32_t judgeCount = 0;
    float supportWeight = 0.0f;
    int32_t showScore = 0;
    int32_t showRank = 0;
    int32_t dropHighest = 0;
    int32_t dropLowest = 0;
    int32_t showSupport = 0;
    int32_t supportCounts = 0;
    int32_t showUnit = 0;
    int32_t showAverage = 0;
};

// A switch is on only when it equals 1.
inline bool isOn(int32_t value) {
    return value == 1;
}

// The stored counts are kept as typed; wherever they are used they are clamped to what the
// board arrays hold, so no index runs past them and no layout divides by zero.
inline int rowCountOf(const CompetitionSettings& s) {
    return std::clamp(s.teamCount, 1, kBoardSize);
}
inline int judgesOf(const CompetitionSettings& s) {
    return std::clamp(s.judgeCount, 0, kMaxJudges);
}

template <typename T> using Board = std::array<std::array<T, kBoardSize + 1>, kBoardSize + 1>;

struct AppState {
    CompetitionSettings settings;

    // Board and styles; every array is indexed from 1 (element 0 unused).
    std::array<TextStyle, kStyleCount + 1> styleTable{};
    int32_t columnCount = 0;
    Board<BoardCell> board{};
    Board<CellStyle> cellStyles{};
    std::array<float, 25> droppedLowest{};
    std::array<float, 25> droppedHighest{};
    int32_t computeRequested = 0;
    QByteArray contestantSummary;
    float rowHighest = 0.0f;
    float rowLowest = 0.0f;

    // Window and interaction state.
    QList<QPointer<QObject>> headerBoxes;
    CellStyle selection;
    int32_t cursorRow = 0;
    int32_t cursorColumn = 0;
    int32_t formatGroupMask = 0;
    int32_t formatStyleNumber = 0;
    int32_t formatWindowOpen = 0;
    int32_t settingsWindowOpen = 0;
    int32_t alignmentWindowOpen = 0;

    // Terminal link.
    int32_t udpPort = 0;
    int32_t currentRow = 0;
    int32_t previousRow = 0;
    int32_t blinkPhase = 0;
    QByteArray lastDatagram;

    TextStyle& style(int n) { return styleTable.at(static_cast<size_t>(n)); }
    const TextStyle& style(int n) const { return styleTable.at(static_cast<size_t>(n)); }
    BoardCell& cell(int r, int c) {
        return board.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    const BoardCell& cell(int r, int c) const {
        return board.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    CellStyle& cellStyle(int r, int c) {
        return cellStyles.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    int rows() const { return rowCountOf(settings); }
    int judges() const { return judgesOf(settings); }
};

} // namespace sb
