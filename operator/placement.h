#pragma once
// Where the settings windows open: the format panel at the mouse cursor, extending towards the
// middle of the board, and the other two beside the panel on the side facing the middle.
// Every window is then kept on the screen that holds the cursor.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace sb {

// cursor is relative to the main window, whose size is board.
QPoint panelPosition(QPoint cursor, QSize board, QSize panel);
// The left edge of a window of the given width beside the anchor window.
int besideLeft(int cursorX, int boardWidth, QRect anchor, int width);
// Moves the window inside screen as far as needed.
QPoint keepOnScreen(QPoint topLeft, QSize window, QRect screen);

// The cursor's screen (its available area), or the primary screen's.
QRect cursorScreen();

} // namespace sb
