// The operator's side of the main window: the right button calls up the format panel on the
// element under it, the left button closes it again, and the table's selection is recorded
// for the panel's range operations.
#include "board/mainwindow.h"
#include "settings/alignmentwindow.h"
#include "settings/cellstyles.h"
#include "settings/competitionsettingswindow.h"
#include "settings/formatsettingswindow.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <algorithm>

namespace sb {

void MainWindow::installInteractions() {
    for (QWidget* element :
         {static_cast<QWidget*>(title_), static_cast<QWidget*>(label_), table_->viewport()})
        element->installEventFilter(this);
    // The recorded selection is one range, as the panel's range operations need.
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A double click, which starts an in-place edit, is the table's notification with a cell
    // position that closes the panel; a single left press keeps it, so that a range can be
    // selected for it.
    connect(table_, &QAbstractItemView::doubleClicked, this, [this] { closeFormatWindow(); });
}

void MainWindow::watchHeaderBox(QLineEdit* box) {
    box->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool onTable = watched == table_->viewport();
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool onHeader = box && headers_.contains(box);
    const bool onTitle = watched == title_;
    const bool onLabel = watched == label_;
    if (!onTable && !onHeader && !onTitle && !onLabel)
        return QWidget::eventFilter(watched, event);

    // The right button belongs to the format panel, not to context menus.
    if (event->type() == QEvent::ContextMenu)
        return true;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = event->type() == QEvent::MouseButtonPress;

    if (press && mouse->button() == Qt::RightButton) {
        if (onTable)
            openFormatWindow(100, 3);
        else if (onTitle)
            openFormatWindow(10, 2);
        else if (onHeader)
            openFormatWindow(10, box->property("tag").toString().toInt());
        else
            openFormatWindow(10, 11);
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;

    if (onTable) {
        if (press) {
            // The view selects the cell under the press; the selection shows in silver.
            QPalette p = table_->palette();
            p.setColor(QPalette::Highlight, QColor(192, 192, 192));
            table_->setPalette(p);
            return false;
        }
        // The view settles its selection on release; record it once that is done.
        if (forwardingRelease_)
            return false;
        forwardingRelease_ = true;
        QCoreApplication::sendEvent(watched, event);
        forwardingRelease_ = false;
        recordTableSelection();
        return true;
    }
    if (press && (onHeader || onLabel))
        closeFormatWindow();
    return onLabel;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        openFormatWindow(1, 1);
    else if (event->button() == Qt::LeftButton)
        closeFormatWindow();
    QWidget::mousePressEvent(event);
}

void MainWindow::recordTableSelection() {
    const QModelIndex cursor = table_->currentIndex();
    const QModelIndexList selected = table_->selectionModel()->selectedIndexes();
    if (selected.isEmpty() && !cursor.isValid())
        return;
    const QModelIndexList cells = selected.isEmpty() ? QModelIndexList{cursor} : selected;
    int top = cells.front().row(), bottom = top;
    int left = cells.front().column(), right = left;
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    CellStyle& s = state_.selection;
    s.startRow = top;
    s.startCol = left;
    s.endRow = bottom;
    s.endCol = right;
    if (cursor.isValid()) {
        state_.cursorRow = cursor.row();
        state_.cursorColumn = cursor.column();
    }
}

void MainWindow::openFormatWindow(int mask, int styleNumber) {
    state_.formatGroupMask = mask;
    state_.formatStyleNumber = styleNumber;
    closeFormatWindow();
    formatWindow_ = new FormatSettingsWindow(*this);
    formatWindow_->show();
    state_.formatWindowOpen = 1;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Alignments chosen in a window still open are stored when it closes, so close it (and
    // the others) before the board goes.
    closeAlignmentWindow();
    closeFormatWindow();
    QWidget::closeEvent(event);
}

void MainWindow::closeFormatWindow() {
    // A window the operator already closed is gone or going; closing it again does nothing.
    if (formatWindow_)
        formatWindow_->close();
    state_.formatWindowOpen = 0;
}

namespace {

template <typename Window> bool raiseIfOpen(const QPointer<Window>& window) {
    if (!window || window->isClosing())
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace

void MainWindow::openCompetitionSettings() {
    if (raiseIfOpen(settingsWindow_))
        return;
    settingsWindow_ = new CompetitionSettingsWindow(*this);
    settingsWindow_->show();
    state_.settingsWindowOpen = 1;
}

void MainWindow::closeCompetitionSettings() {
    if (settingsWindow_)
        settingsWindow_->close();
    state_.settingsWindowOpen = 0;
}

void MainWindow::openAlignmentWindow() {
    if (raiseIfOpen(alignmentWindow_))
        return;
    alignmentWindow_ = new AlignmentWindow(*this);
    alignmentWindow_->show();
    state_.alignmentWindowOpen = 1;
}

void MainWindow::closeAlignmentWindow() {
    if (alignmentWindow_)
        alignmentWindow_->close();
    state_.alignmentWindowOpen = 0;
}

FormatSettingsWindow* MainWindow::formatWindow() const {
    return formatWindow_ && !formatWindow_->isClosing() ? formatWindow_.data() : nullptr;
}

CompetitionSettingsWindow* MainWindow::competitionSettingsWindow() const {
    return settingsWindow_ && !settingsWindow_->isClosing() ? settingsWindow_.data() : nullptr;
}

AlignmentWindow* MainWindow::alignmentWindow() const {
    return alignmentWindow_ && !alignmentWindow_->isClosing() ? alignmentWindow_.data() : nullptr;
}

void MainWindow::setWindowBackground(int32_t bgr) {
    windowBackground_ = bgr;
    setBackground(this, bgr);
    setBackground(title_, bgr);
}

void MainWindow::applyTitleStyle() {
    title_->setFont(toQFont(state_.style(2).font));
    setTextColour(title_, state_.style(2).colour);
    titleEdited(title_->text()); // the width follows the font size
}

CellFontSaver& MainWindow::cellFontSaver() {
    if (!fontSaver_)
        fontSaver_ = new CellFontSaver(store_, this);
    return *fontSaver_;
}

void MainWindow::finishCellFontPass() {
    if (fontSaver_)
        fontSaver_->wait();
}

} // namespace sb
