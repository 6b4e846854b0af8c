#pragma once
// The dispatcher and the handlers of every message from the host, judge and audience
// terminals, working on the board without widgets or sockets.
#include "board/scoreboard.h"

#include <QList>

namespace sb {

using Fields = QList<QByteArrayView>;

// One arrived datagram: frame, keep as lastDatagram, split and hand to every handler.
void onDatagram(Scoreboard& board, QByteArrayView payload);
void dispatchFields(Scoreboard& board, const Fields& fields);

void handleJoinRequests(Scoreboard& board, const Fields& fields);
void handleSelectContestant(Scoreboard& board, const Fields& fields);
void handleDropMarks(Scoreboard& board, const Fields& fields);
void handleInitialise(Scoreboard& board, const Fields& fields);
void handleCompute(Scoreboard& board, const Fields& fields);
void handleJudgeMark(Scoreboard& board, const Fields& fields);
void handleSupport(Scoreboard& board, const Fields& fields);

enum class DropKind { Highest, Lowest };
void markDroppedMark(Scoreboard& board, int row, float value, DropKind kind);
void announceContestants(Scoreboard& board);
void resetAnswers(Scoreboard& board);
void sendContestantInfo(Scoreboard& board);

void handshakeTick(Scoreboard& board);
void highlightTick(Scoreboard& board);

// The two colours of the current contestant's blinking name cell, 0x00BBGGRR.
inline constexpr int32_t kBlinkOn = 149 | (64 << 8) | (120 << 16);
inline constexpr int32_t kBlinkOff = 0 | (170 << 8) | (170 << 16);
inline constexpr int32_t kDroppedColour = 255; // red

} // namespace sb
