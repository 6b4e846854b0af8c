#pragma once
// The board window as the pages that show it again see it: the cells, styles and texts from
// the board's table and styles, placed where the window's layout put them.
#include "board/mainwindow.h"
#include "terminals/web/boardview.h"

namespace sb {

BoardView boardViewOf(MainWindow& window);

} // namespace sb
