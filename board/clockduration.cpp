#include "board/mainwindow.h"
namespace sb {
void MainWindow::askClockDuration() {}
} // namespace sb
