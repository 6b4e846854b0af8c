#pragma once
// What a board that starts without a settings file holds as if the file had it: its look and
// the competition rules a new board starts with, in the system's language (as the greeting
// offers it first). Written with the first change.
#include "core/settingkeys.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace sb {

std::vector<std::pair<SettingKey, QByteArray>> newBoardValues();
// On a system of this locale (such as "zh_TW", "en_US", "C").
std::vector<std::pair<SettingKey, QByteArray>> newBoardValues(const QString& localeName);

} // namespace sb
