#include "styles.h"

#include "core/convert.h"

namespace sb {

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
