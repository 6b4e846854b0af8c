#pragma once
// A terminal's datagram as the engine's commands, in the order the board has always handled
// them: join, selection, drops, initialise, compute, judge's mark, audience vote. One
// datagram can be two commands ("主持人:请求加入:3" joins and selects). A judge's mark whose
// text textRefusal refuses (a control character, U+FFFE) is no command: it is counted ignored.
#include "contest/commands.h"

#include <QList>
#include <QVarLengthArray>

namespace sb {

using Fields = QList<QByteArrayView>;
using Commands = QVarLengthArray<Command, 2>;

Commands parseCommands(const Fields& fields);

} // namespace sb
