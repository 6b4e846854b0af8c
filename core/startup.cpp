/*
 * Fills the styles and competition settings of the state from the store, overwriting what they
 * held. Each value is read as stored text under its own key, and numbers and switches then go
 * through the convert helpers, while face names and style texts are taken as read.
 */
#include "startup.h"

#include "convert.h"

namespace sb {

void readSettingsAtStart(AppState& state, const SettingsStore& store) {
    using namespace convert;
    // Styles count from 1 up to and including kStyleCount, and the same n picks both the style and
    // its keys.
    for (int n = 1; n <= kStyleCount; ++n) {
        TextStyle& style = state.style(n);
        style.font.faceName = store.read(keys::styleFace(n));
        style.font.size = toInt(store.read(keys::styleSize(n)));
        style.colour = toInt(store.read(keys::styleColour(n)));
        style.font.strikeout = toFlag(store.read(keys::styleStrikeout(n)));
        style.font.bold = toFlag(store.read(keys::styleBold(n)));
        style.font.underline = toFlag(store.read(keys::styleUnderline(n)));
        style.font.italic = toFlag(store.read(keys::styleItalic(n)));
        style.text = store.read(keys::styleText(n));
    }
    CompetitionSettings& s = state.settings;
    s.maxMark = toInt(store.read(keys::maxMark()));
    s.teamCount = toInt(store.read(keys::teamCount()));
    s.judgeCount = toInt(store.read(keys::judgeCount()));
    s.supportWeight = toFloat(store.read(keys::supportWeight()));
    // The show settings are read as integers, not through toFlag like the style switches.
    s.showScore = toInt(store.read(keys::showScore()));
    s.showRank = toInt(store.read(keys::showRank()));
    s.dropHighest = toInt(store.read(keys::dropHighest()));
    s.dropLowest = toInt(store.read(keys::dropLowest()));
    s.showSupport = toInt(store.read(keys::showSupport()));
    s.supportCounts = toInt(store.read(keys::supportCounts()));
    s.showUnit = toInt(store.read(keys::showUnit()));
    s.showAverage = toInt(store.read(keys::showAverage()));
}

} // namespace sb
