#pragma once
// What a board that starts without a settings file holds as if the file had it: its look and
// the competition rules a new board starts with. Written with the first change.
#include "core/settingkeys.h"

#include <QByteArray>
#include <utility>
#include <vector>

namespace sb {

std::vector<std::pair<SettingKey, QByteArray>> newBoardValues();

} // namespace sb
