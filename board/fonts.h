#pragma once

namespace sb {
// Maps Windows face names (宋体, 黑体, ...) to an installed CJK font, so Chinese text never
// falls back to a Latin-only face.
void registerFontSubstitutes();
} // namespace sb
