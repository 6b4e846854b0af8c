#include "boardsettings.h"

#include "convert.h"
#include "settingsstore.h"

#include <algorithm>

namespace sb {

namespace {
const QByteArray& boardSection() {
    static const QByteArray section("scoreboard");
    return section;
}
} // namespace

SettingKey BoardSetting::settingKey() const {
    return {boardSection(), QByteArray(key), QByteArray(fallback)};
}

QByteArray readBoardText(const SettingsStore& store, BoardSettingName name) {
    return store.read(boardSetting(name).settingKey());
}

int32_t readBoardNumber(const SettingsStore& store, BoardSettingName name) {
    const BoardSetting& row = boardSetting(name);
    const int32_t value = convert::toInt(store.read(row.settingKey()));
    // A voteInterval of -5 is taken as 0, the nearer end; a row without a range returns the number
    // unchanged.
    return row.clamp ? std::clamp(value, row.clamp->low, row.clamp->high) : value;
}

bool readBoardSwitch(const SettingsStore& store, BoardSettingName name) {
    // Only 1 means on, so a stored 2 reads as off.
    return convert::toInt(store.read(boardSetting(name).settingKey())) == 1;
}

void writeBoardNumber(SettingsStore& store, BoardSettingName name, int32_t value) {
    store.write(boardSetting(name).settingKey(), convert::intText(value));
}

void writeBoardSwitch(SettingsStore& store, BoardSettingName name, bool on) {
    store.write(boardSetting(name).settingKey(), on ? "1" : "0");
}

int32_t readBoardValue(const SettingsStore& store, BoardSettingName name) {
    return boardSetting(name).type == BoardSetting::Type::Switch ? readBoardSwitch(store, name)
                                                                 : readBoardNumber(store, name);
}

bool writeBoardValue(SettingsStore& store, BoardSettingName name, int32_t value) {
    const BoardSetting& row = boardSetting(name);
    const bool isSwitch = row.type == BoardSetting::Type::Switch;
    if (isSwitch)
        value = value == 1;
    else if (row.clamp)
        value = std::clamp(value, row.clamp->low, row.clamp->high);
    if (value == readBoardValue(store, name))
        return false;
    if (isSwitch)
        writeBoardSwitch(store, name, value == 1);
    else
        writeBoardNumber(store, name, value);
    return true;
}

} // namespace sb
