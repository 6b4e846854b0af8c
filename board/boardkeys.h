#pragma once
// The operator's keys for the clock and the waiting screen: one row a key. The board makes its
// shortcuts from these rows and the format panel lists them, so the two cannot disagree.
// Function keys: a cell being edited takes no function key as text, and none of these is one
// of the table's own (F2 edits a cell).
#include "contest/clock.h"

#include <QCoreApplication>
#include <optional>

namespace sb {

struct BoardKey {
    Qt::Key key;
    const char* name;                  // the shortcut's object name
    const char* caption;               // what the panel calls it, QT_TRANSLATE_NOOP("BoardKeys")
    std::optional<ClockAction> action; // the clock's command; none for the waiting screen
};

inline constexpr BoardKey kBoardKeys[] = {
    {Qt::Key_F4, "key-waiting", QT_TRANSLATE_NOOP("BoardKeys", "等候画面"), std::nullopt},
    {Qt::Key_F5, "key-clockSet", QT_TRANSLATE_NOOP("BoardKeys", "计时：设定时长"),
     ClockAction::Set},
    {Qt::Key_F6, "key-clockStart", QT_TRANSLATE_NOOP("BoardKeys", "计时：开始"),
     ClockAction::Start},
    {Qt::Key_F7, "key-clockPause", QT_TRANSLATE_NOOP("BoardKeys", "计时：暂停"),
     ClockAction::Pause},
    {Qt::Key_F8, "key-clockResume", QT_TRANSLATE_NOOP("BoardKeys", "计时：继续"),
     ClockAction::Resume},
    {Qt::Key_F9, "key-clockReset", QT_TRANSLATE_NOOP("BoardKeys", "计时：复位"),
     ClockAction::Reset},
};

} // namespace sb
