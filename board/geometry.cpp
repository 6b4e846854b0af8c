#include "geometry.h"

#include "core/text.h"

#include <algorithm>

namespace sb {

int columnCountOf(const CompetitionSettings& s) {
    return ColumnMap(s).count();
}

// The boxes are stacked from the top, each starting where the one above ends. At 1920 by 1080 the
// title is 90 high from 5, the template box starts at 95 and the table at 135. Both counts divide
// the table's size and so have to be above zero.
LayoutGeometry computeLayout(int W, int H, const CompetitionSettings& s) {
    LayoutGeometry g;
    g.window = {0, 0, W, H};
    g.title = {truncToInt(W / 2.0 - 100), 5, 200, truncToInt(H / 12.0)};
    if (g.title.width < 200)
        g.title.width = 200;
    g.columnCount = columnCountOf(s);
    g.rowCount = rowCountOf(s);
    g.templateBox.top = g.title.top + g.title.height;
    g.templateBox.height = 40;
    g.table = {20, g.templateBox.top + g.templateBox.height, W - 50, truncToInt(H * 0.73)};
    g.rowHeight = truncToInt(static_cast<double>(g.table.height) / g.rowCount);
    g.columnWidth = truncToInt(static_cast<double>(g.table.width) / g.columnCount);
    g.templateBox.left = g.table.left + 1;
    g.templateBox.width = truncToInt(static_cast<double>(g.table.width) / g.columnCount);
    const int labelWidth = truncToInt(W * 0.15);
    g.label = {g.table.left + g.table.width - labelWidth, g.title.top, labelWidth, g.title.height};
    g.headerFontSize = truncToInt(g.templateBox.width * 0.15);
    g.tableFinal = {g.table.left, g.table.top, g.table.width + 5, g.table.height + 5};
    return g;
}

std::array<HeaderPlacement, kColumnGroups> placeHeaderBoxes(int templateLeft, int templateWidth,
                                                            const CompetitionSettings& s) {
    const ColumnMap map(s);
    std::array<HeaderPlacement, kColumnGroups> boxes;
    int rightEdge = templateLeft;
    for (size_t box = 0; box < boxes.size(); ++box) {
        const auto group = static_cast<ColumnGroup>(box);
        if (!map.shows(group))
            continue; // a hidden box keeps its place; it is only made invisible
        const int width = templateWidth * map.columns().width(group);
        boxes[box] = {true, rightEdge, width};
        rightEdge += width;
    }
    return boxes;
}

// A table from 135 with the corner at 700 and a gap of 4 becomes 561 high; ten rows then share 556
// pixels, 55 each.
LayoutGeometry clearCorner(LayoutGeometry g, Rect corner, int gap) {
    const Rect& t = g.tableFinal;
    const bool overlaps = corner.width > 0 && corner.height > 0 && corner.left < t.left + t.width &&
                          corner.left + corner.width > t.left && corner.top < t.top + t.height &&
                          corner.top + corner.height > t.top;
    if (!overlaps || g.rowCount <= 0)
        return g;
    // Rows of at least a pixel each: on a board too small for both the code stays on top.
    const int finalHeight = std::max(corner.top - gap - t.top, g.rowCount + 5);
    g.tableFinal.height = finalHeight;
    g.table.height = finalHeight - 5;
    g.rowHeight = std::max(1, g.table.height / g.rowCount);
    return g;
}

FittedText fitText(Rect box, int size, int alignment, const std::function<Size(int)>& measure) {
    FittedText fit;
    fit.size = std::max(1, size);
    Size text = measure(fit.size);
    const auto fits = [&box](Size s) { return s.width <= box.width && s.height <= box.height; };
    if (!fits(text) && fit.size > 1) {
        // Text grows about in step with its size: start near the answer, then settle on it.
        const double scale = std::min(static_cast<double>(box.width) / std::max(1, text.width),
                                      static_cast<double>(box.height) / std::max(1, text.height));
        // A text twice as wide as its box at size 20 is tried at 10, then stepped down until it
        // fits and up while the next size still fits. The old size is known to be too large, so
        // neither loop tries it again.
        const int top = fit.size;
        fit.size = std::clamp(static_cast<int>(fit.size * scale), 1, top - 1);
        text = measure(fit.size);
        // At size 1 the search ends even if the text is still too large; it then sticks out of the
        // box.
        while (fit.size > 1 && !fits(text))
            text = measure(--fit.size);
        while (fit.size + 1 < top) {
            const Size larger = measure(fit.size + 1);
            if (!fits(larger))
                break;
            ++fit.size;
            text = larger;
        }
    }
    const int left = alignment == 1   ? box.left
                     : alignment == 3 ? box.left + box.width - text.width
                                      : box.left + (box.width - text.width) / 2;
    fit.text = {left, box.top + (box.height - text.height) / 2, text.width, text.height};
    return fit;
}

// Six bytes at size 20 in a window 1000 wide give 120, centred at 440; the widening to 200 then
// reaches right, to 640.
Rect fitTitle(int windowWidth, int textBytes, int fontSize, Rect title) {
    title.width = truncToInt(static_cast<double>(textBytes) * fontSize);
    title.left = truncToInt(windowWidth / 2.0 - title.width / 2.0);
    if (title.width < 200)
        title.width = 200;
    return title;
}

} // namespace sb
