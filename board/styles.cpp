#include "styles.h"

#include "core/convert.h"
#include "core/gbk.h"

#include <QCoreApplication>

namespace sb {

int headingStyleNumber(ColumnGroup group) {
    return 5 + static_cast<int>(group == ColumnGroup::Deduction ? ColumnGroup::Score : group);
}

QByteArray headingText(const Styles& styles, ColumnGroup group) {
    if (group == ColumnGroup::Deduction)
        return gbk::encode(QCoreApplication::translate("BoardColumns", "扣分"));
    return styles.style(headingStyleNumber(group)).text;
}

// Fills styleTable only; cellStyles keeps what it held.
void readStyles(Styles& styles, const SettingsStore& store) {
    using namespace convert;
    for (int n = 1; n <= kStyleCount; ++n) {
        TextStyle& style = styles.style(n);
        style.font.faceName = store.read(keys::styleFace(n));
        style.font.size = toInt(store.read(keys::styleSize(n)));
        style.colour = toInt(store.read(keys::styleColour(n)));
        style.font.strikeout = toFlag(store.read(keys::styleStrikeout(n)));
        style.font.bold = toFlag(store.read(keys::styleBold(n)));
        style.font.underline = toFlag(store.read(keys::styleUnderline(n)));
        style.font.italic = toFlag(store.read(keys::styleItalic(n)));
        style.text = store.read(keys::styleText(n));
    }
}

} // namespace sb

namespace sb {

std::vector<std::pair<SettingKey, QByteArray>> newBoardLook() {
    using convert::intText;
    constexpr int32_t kWhite = 0xFFFFFF;
    constexpr int32_t kYellow = 0x00FFFF;     // 0x00BBGGRR
    // Red is the lowest byte, so this is red 0x10, green 0x20 and blue 0x40.
    constexpr int32_t kNight = 0x402010;      // the window: a dark blue
    constexpr int32_t kBand = 0x603010;       // the heading band behind the header boxes
    constexpr int32_t kHeadingRow = 0x701919; // the table's heading row: midnight blue
    std::vector<std::pair<SettingKey, QByteArray>> look{
        {keys::styleColour(1), intText(kNight)},
        {keys::styleColour(2), intText(kYellow)},
        {keys::styleSize(2), "36"},
        {keys::styleBold(2), convert::flagText(true)},
        {keys::styleColour(3), intText(kBand)},
        {keys::styleColour(11), intText(kWhite)},
        {keys::styleSize(11), "24"},
    };
    // Style n takes headings[n - 5], so the six entries and the loop's bounds 5 to 10 must change
    // together.
    const char* headings[] = {"选手", "参赛单位", "评委打分", "观众支持", "得分", "名次"};
    for (int n = 5; n <= 10; ++n) {
        look.push_back({keys::styleText(n), gbk::fromUtf8(headings[n - 5])});
        look.push_back({keys::styleColour(n), intText(kWhite)});
        look.push_back({keys::styleBold(n), convert::flagText(true)});
    }
    // The heading row (the judges' names) joins the band.
    for (int c = 1; c <= kBoardSize; ++c) {
        // A cell's background is keyed by row and column, its colour and bold by this single
        // number.
        const int k = keys::cellNumber(1, c);
        look.push_back({keys::cellBackground(1, c), intText(kHeadingRow)});
        look.push_back({keys::cellColour(k), intText(kWhite)});
        look.push_back({keys::cellBold(k), convert::flagText(true)});
    }
    return look;
}

} // namespace sb
