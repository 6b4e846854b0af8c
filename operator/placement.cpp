/*
 * Works out where the operator's panels go, in plain pixel arithmetic: at the cursor, beside an
 * anchor rectangle, and moved back inside a screen. Only cursorScreen() asks the system for
 * anything.
 */
#include "placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace sb {
namespace {

// Right of (or below) the middle, by more than a rounding error.
bool pastMiddle(int position, int extent) {
    return position - extent / 2.0 > 0.0000001;
}

} // namespace

// The panel opens towards the middle of the board. On a board of 1000 by 800, a panel of 300 by
// 200 called up at (700, 100) lands at (400, 100).
QPoint panelPosition(QPoint cursor, QSize board, QSize panel) {
    const int left =
        pastMiddle(cursor.x(), board.width()) ? cursor.x() - panel.width() : cursor.x();
    const int top =
        pastMiddle(cursor.y(), board.height()) ? cursor.y() - panel.height() : cursor.y();
    return {left, top};
}

// Keeps 50 pixels from the anchor. With the cursor past the middle, an anchor at 600 and a width
// of 200 give 350; otherwise an anchor at 100, 80 wide, gives 230.
int besideLeft(int cursorX, int boardWidth, QRect anchor, int width) {
    if (pastMiddle(cursorX, boardWidth))
        return anchor.left() - 50 - width;
    return anchor.left() + anchor.width() + 50;
}

QPoint keepOnScreen(QPoint topLeft, QSize window, QRect screen) {
    if (screen.isEmpty())
        return topLeft;
    // QRect's right() is the last pixel inside, hence the + 1. The max keeps the upper bound from
    // falling below the lower, which std::clamp requires; a window wider than the screen is thus
    // set at its left edge.
    const int x = std::clamp(topLeft.x(), screen.left(),
                             std::max(screen.left(), screen.right() + 1 - window.width()));
    const int y = std::clamp(topLeft.y(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - window.height()));
    return {x, y};
}

QRect cursorScreen() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The cursor can be at a point no screen covers. With no screen at all the result is empty,
    // and keepOnScreen() then leaves the position alone.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace sb
