/*
 * Builds the benchmarks' settings file in memory, key by key, and returns its text. The values
 * come from row, column and style numbers alone, with nothing random or read from outside, so each
 * run measures the same board.
 */
#include "fullsettings.h"

#include "core/convert.h"
#include "core/gbk.h"
#include "core/inidocument.h"
#include "core/settingkeys.h"

namespace sbbench {

// j must be at least 1, as 0 would index before the list; 16 wraps round to the first name. The
// load generator keeps its own copy counted from 0, and the two must agree for its marks to name a
// column. Raising kJudges needs more names here, or the added places are null.
QByteArray judgeHeading(int j) {
    static const char* const names[kJudges] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛",
                                               "壬", "癸", "子", "丑", "寅", "卯", "辰"};
    return sb::gbk::fromUtf8(names[(j - 1) % kJudges]);
}

QByteArray fullSettingsFile() {
    using namespace sb;
    using convert::intText;
    IniDocument doc;
    auto set = [&doc](const SettingKey& key, const QByteArray& value) {
        doc.setValue(key.section, key.name, value);
    };
    set(keys::maxMark(), "10");
    set(keys::teamCount(), intText(kTeams));
    set(keys::judgeCount(), intText(kJudges));
    set(keys::supportWeight(), "0.01");
    for (const SettingKey& k :
         {keys::showScore(), keys::showRank(), keys::dropHighest(), keys::dropLowest(),
          keys::showSupport(), keys::supportCounts(), keys::showUnit(), keys::showAverage()})
        set(k, "1");
    // Row 1 is the heading, so its keys are present but empty. The contestants' values are fixed,
    // not worked out from the marks below.
    for (int r = 1; r <= 20; ++r) {
        set(keys::droppedLowest(r), r > 1 && r <= kTeams ? QByteArray("6.5") : QByteArray());
        set(keys::droppedHighest(r), r > 1 && r <= kTeams ? QByteArray("9.5") : QByteArray());
    }
    // Columns 1 and 2 hold name and unit, 3 to 17 the 15 judges, and 18 the support count. Columns
    // 19 and 20 get a heading but stay empty below it.
    const int support = kJudges + 3;
    for (int r = 1; r <= 20; ++r) {
        for (int c = 1; c <= 20; ++c) {
            QByteArray v;
            // The order of the tests matters, as each relies on those before it. Marks run from 6
            // to 9.5 in halves: row 2, column 3 gives 14 + 9 = 23, remainder 7, so 9.5; column 4
            // gives remainder 2, so 7, written without a decimal.
            if (r == 1 && c >= 3 && c < support)
                v = judgeHeading(c - 2);
            else if (r == 1)
                v = gbk::fromUtf8(c == 1 ? "选手" : c == 2 ? "单位" : "项目");
            else if (r > kTeams)
                v = {};
            else if (c == 1)
                v = gbk::fromUtf8("选手") + intText(r - 1);
            else if (c == 2)
                v = gbk::fromUtf8("第") + intText(r - 1) + gbk::fromUtf8("代表队");
            else if (c < support)
                v = QByteArray::number(6 + ((r * 7 + c * 3) % 8) * 0.5, 'g', 4);
            else if (c == support)
                v = intText(r * 11);
            set(keys::cellValue(r, c), v);
        }
    }
    // Each style gets its own colour: the largest product, 50 * 40503 = 2025150, stays below the
    // modulus, so none repeats.
    for (int n = 1; n <= 50; ++n) {
        set(keys::styleFace(n), gbk::fromUtf8("宋体"));
        set(keys::styleSize(n), intText(n <= 11 ? 24 : 12));
        set(keys::styleColour(n), intText(n * 40503 % 16777216));
        set(keys::styleStrikeout(n), "0");
        set(keys::styleBold(n), n % 2 ? "1" : "0");
        set(keys::styleUnderline(n), "0");
        set(keys::styleItalic(n), "0");
        set(keys::styleText(n),
            n == 2 ? gbk::fromUtf8("第十届歌手大赛 决赛") : gbk::fromUtf8("输入内容"));
    }
    for (int r = 1; r <= 20; ++r)
        for (int c = 1; c <= 20; ++c) {
            // The background is keyed by row and column, the other cell styles by this single
            // number. It also varies them: k = 7 gives alignment 2 and colour 16777208.
            const int k = keys::cellNumber(r, c);
            set(keys::cellBackground(r, c), intText(r == 1 ? 8421376 : 16746496 + r));
            set(keys::cellAlignment(k), intText(1 + k % 3));
            set(keys::cellFace(k), gbk::fromUtf8("宋体"));
            set(keys::cellSize(k), intText(r == 1 ? 20 : 22));
            set(keys::cellColour(k), intText(16777215 - k));
            set(keys::cellBold(k), r == 1 ? "1" : "0");
            set(keys::cellItalic(k), "0");
            set(keys::cellUnderline(k), "0");
            set(keys::cellStrikeout(k), "0");
        }
    return doc.serialize();
}

} // namespace sbbench
