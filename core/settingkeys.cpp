#include "settingkeys.h"

#include "boardsettings.h"
#include "competitionsettings.h"
#include "convert.h"
#include "gbk.h"

#include <cstring>

namespace sb::keys {

// Lookups compare names byte for byte, so a section name in another encoding would not be found
// and a write would add a second section.
const QByteArray& competitionSection() {
    return GBK("表头参数");
}
const QByteArray& styleSection() {
    return GBK("参数");
}
const QByteArray& cellSection() {
    return GBK("单元格参数");
}

namespace {
// A key of a word and numbers, in one allocation: a layout builds thousands of them.
QByteArray joined(std::initializer_list<QByteArrayView> parts) {
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    QByteArray key(size, Qt::Uninitialized);
    char* p = key.data();
    for (QByteArrayView part : parts) {
        std::memcpy(p, part.data(), static_cast<size_t>(part.size()));
        p += part.size();
    }
    return key;
}
} // namespace

QByteArray numbered(QByteArrayView word, int n) {
    return joined({word, convert::IntDigits(n).view()});
}

QByteArray cellKey(QByteArrayView word, int r, int c) {
    return joined({word, convert::IntDigits(r).view(), "OOXX", convert::IntDigits(c).view()});
}

// Numbers are unique only for columns 1 to 20: row 1 column 20 is 20 and row 2 column 1 is 21,
// which a column 21 in row 1 would share. The ranges are not checked here.
int cellNumber(int r, int c) {
    return (r - 1) * 20 + c;
}

namespace {
// For competition keys whose names are composed from numbers. fallback must be a terminated
// string, as it is copied up to its NUL.
SettingKey competition(const QByteArray& name, const char* fallback) {
    return {competitionSection(), name, QByteArray(fallback)};
}
} // namespace

// Name and default come from the table row picked by the member pointer, so a change to that row
// reaches users of this key as well.
SettingKey maxMark() {
    return competitionSetting(&CompetitionSettings::maxMark).key();
}
SettingKey teamCount() {
    return competitionSetting(&CompetitionSettings::teamCount).key();
}
SettingKey judgeCount() {
    return competitionSetting(&CompetitionSettings::judgeCount).key();
}
SettingKey supportWeight() {
    return competitionSetting(&CompetitionSettings::supportWeight).key();
}
SettingKey showScore() {
    return competitionSetting(&CompetitionSettings::showScore).key();
}
SettingKey showRank() {
    return competitionSetting(&CompetitionSettings::showRank).key();
}
SettingKey dropHighest() {
    return competitionSetting(&CompetitionSettings::dropHighest).key();
}
SettingKey dropLowest() {
    return competitionSetting(&CompetitionSettings::dropLowest).key();
}
SettingKey showSupport() {
    return competitionSetting(&CompetitionSettings::showSupport).key();
}
SettingKey supportCounts() {
    return competitionSetting(&CompetitionSettings::supportCounts).key();
}
SettingKey showUnit() {
    return competitionSetting(&CompetitionSettings::showUnit).key();
}
SettingKey showAverage() {
    return competitionSetting(&CompetitionSettings::showAverage).key();
}
// With an empty default, read() gives the same result for a missing key and an empty stored value;
// only stored() tells them apart.
SettingKey droppedLowest(int r) {
    return competition(numbered(GBK("全临时最低分"), r), "");
}
SettingKey droppedHighest(int r) {
    return competition(numbered(GBK("全临时最高分"), r), "");
}
SettingKey cellValue(int r, int c) {
    return competition(cellKey(GBK("显示数值"), r, c), "");
}

// cellFace() builds its names from the same word, so the section is what separates the two: a key
// name alone does not identify a setting.
SettingKey styleFace(int n) {
    return {styleSection(), numbered(GBK("字体名称"), n), GBK("宋体")};
}
SettingKey styleSize(int n) {
    return {styleSection(), numbered(GBK("字体大小"), n), "20"};
}
SettingKey styleColour(int n) {
    return {styleSection(), numbered(GBK("字体颜色"), n), "0"};
}
// The default is empty rather than "0", so a reader has to accept empty text as a value.
SettingKey styleStrikeout(int n) {
    return {styleSection(), numbered(GBK("删除线"), n), {}};
}
SettingKey styleBold(int n) {
    return {styleSection(), numbered(GBK("加粗"), n), {}};
}
SettingKey styleUnderline(int n) {
    return {styleSection(), numbered(GBK("下划线"), n), {}};
}
SettingKey styleItalic(int n) {
    return {styleSection(), numbered(GBK("倾斜"), n), {}};
}
SettingKey styleText(int n) {
    return {styleSection(), numbered(GBK("文字内容"), n), GBK("输入内容")};
}

// Named by row and column, as in 背景颜色2OOXX3, while the cell settings below append a single number.
SettingKey cellBackground(int r, int c) {
    return {cellSection(), cellKey(GBK("背景颜色"), r, c), "16746496"};
}
SettingKey cellAlignment(int k) {
    return {cellSection(), numbered(GBK("取对齐方式"), k), "2"};
}
SettingKey cellFace(int k) {
    return {cellSection(), numbered(GBK("字体名称"), k), GBK("宋体")};
}
SettingKey cellSize(int k) {
    return {cellSection(), numbered(GBK("字体大小"), k), "22"};
}
// The default is a word, where styleColour() falls back to a number, so read() can return either
// form of colour text.
SettingKey cellColour(int k) {
    return {cellSection(), numbered(GBK("字体颜色"), k), GBK("白色")};
}
SettingKey cellBold(int k) {
    return {cellSection(), numbered(GBK("加粗"), k), {}};
}
SettingKey cellItalic(int k) {
    return {cellSection(), numbered(GBK("倾斜"), k), {}};
}
SettingKey cellUnderline(int k) {
    return {cellSection(), numbered(GBK("下划线"), k), {}};
}
SettingKey cellStrikeout(int k) {
    return {cellSection(), numbered(GBK("删除线"), k), {}};
}

SettingKey boardScreen() {
    return boardSetting(BoardSettingName::Screen).settingKey();
}
SettingKey voteInterval() {
    return boardSetting(BoardSettingName::VoteInterval).settingKey();
}
SettingKey audienceQr() {
    return boardSetting(BoardSettingName::AudienceQr).settingKey();
}
SettingKey currentContestant() {
    return boardSetting(BoardSettingName::CurrentContestant).settingKey();
}
SettingKey markingClosed() {
    return boardSetting(BoardSettingName::MarkingClosed).settingKey();
}
SettingKey shownScores() {
    return boardSetting(BoardSettingName::Scores).settingKey();
}
SettingKey boardDrops() {
    return boardSetting(BoardSettingName::BoardDrops).settingKey();
}

SettingKey deductions() {
    return boardSetting(BoardSettingName::Deductions).settingKey();
}

SettingKey criteriaSheet() {
    return boardSetting(BoardSettingName::Criteria).settingKey();
}
SettingKey criterionMarks(int r, int c) {
    return {boardSetting(BoardSettingName::Criteria).settingKey().section,
            cellKey("criteria", r, c),
            {}};
}

} // namespace sb::keys
