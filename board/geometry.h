#pragma once
// Where the layout puts every element, from the screen size and the settings alone.
#include "contest/columnmap.h"
#include "contest/state.h"

#include <array>
#include <functional>

namespace sb {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct LayoutGeometry {
    Rect window;
    Rect title;       // before its content is set (the title edit re-fits it)
    Rect templateBox; // the hidden template 编辑框1, and so every header box
    Rect table;       // the table area from which rows and columns are divided
    Rect tableFinal;  // the table as finally sized (5 pixels larger each way)
    int rowCount = 0;
    int columnCount = 0;
    int rowHeight = 0;
    int columnWidth = 0;
    Rect label;
    int headerFontSize = 0;
};

int columnCountOf(const CompetitionSettings& settings);
LayoutGeometry computeLayout(int screenWidth, int screenHeight,
                             const CompetitionSettings& settings);

struct HeaderPlacement {
    bool visible = false;
    int left = 0;
    int width = 0;
    bool operator==(const HeaderPlacement&) const = default;
};

// The six header boxes, one per group of columns, lie edge to edge from the template's left
// edge, each above its column (box 3 above all judge columns); boxes of hidden columns are hidden.
std::array<HeaderPlacement, kColumnGroups> placeHeaderBoxes(int templateLeft, int templateWidth,
                                                            const CompetitionSettings& settings);

// The table clear of a rectangle over the board's lower right part (the audience's code):
// where they would overlap, the table ends gap pixels above it and its rows share the height
// left. No cell is then under the rectangle; an empty rectangle changes nothing.
LayoutGeometry clearCorner(LayoutGeometry g, Rect corner, int gap = 4);

// A cell's text on one line: the largest size from the stored one down to 1 at which the
// text, as measure(size) gives it, fits in the box (the cell less its margins), and where it
// then lies in the box (alignment 1 left, 3 right, anything else centred; always centred
// upright). A score cut or wrapped in two is a wrong number in the hall's eyes.
struct FittedText {
    int size = 0;
    Rect text;
};
FittedText fitText(Rect box, int size, int alignment, const std::function<Size(int)>& measure);

// Title fitted to its text: n bytes × font size wide, centred, never under 200 pixels (the
// left edge stays where centring put it).
Rect fitTitle(int windowWidth, int textBytes, int fontSize, Rect title);

} // namespace sb
