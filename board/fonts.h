#pragma once

#include <QString>

namespace sb {
// Maps Windows face names (宋体, 黑体, ...) to an installed CJK font, so Chinese text never
// falls back to a Latin-only face.
void registerFontSubstitutes();

// An installed face with both Chinese and Latin letters, the hall PC's own first, so that a
// text mixing the two is laid out and drawn by one font, not pieced together from fallbacks
// (which Wine draws over each other). Empty when there is none.
QString mixedTextFamily();
} // namespace sb
