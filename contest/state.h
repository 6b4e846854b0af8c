#pragma once
// The contest's data: competition settings, the board's cells, dropped marks and the current
// contestant. Only the engine writes it; front ends read it.
#include "core/boardtypes.h"

#include <algorithm>
#include <array>

namespace sb {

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

    bool operator==(const CompetitionSettings&) const = default;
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

struct ContestState {
    // The settings in effect: those of the last layout pass. Values typed since are stored at
    // once but shape the contest only at the next layout, so the table and every rule agree
    // on which column is which.
    CompetitionSettings settings;

    Board<BoardCell> board{};
    std::array<float, 25> droppedLowest{};
    std::array<float, 25> droppedHighest{};
    int32_t computeRequested = 0;
    QByteArray contestantSummary;
    float rowHighest = 0.0f;
    float rowLowest = 0.0f;
    int32_t currentRow = 0;
    int32_t previousRow = 0;
    // The host computed since the current contestant was chosen: browser judge pads take no
    // more marks or corrections for them.
    bool markingClosed = false;

    BoardCell& cell(int r, int c) {
        return board.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    const BoardCell& cell(int r, int c) const {
        return board.at(static_cast<size_t>(r)).at(static_cast<size_t>(c));
    }
    int rows() const { return rowCountOf(settings); }
    int judges() const { return judgesOf(settings); }
};

} // namespace sb
