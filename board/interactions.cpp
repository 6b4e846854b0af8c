// The operator's gestures on the main window: the right button calls up the format panel on
// the element under it, the left button puts it away again, and the table's selection is
// recorded for the panel's range operations.
#include "board/mainwindow.h"
#include "core/sheettext.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

namespace sb {

void MainWindow::installInteractions() {
    for (QWidget* element :
         {static_cast<QWidget*>(title_), static_cast<QWidget*>(label_), table_->viewport()})
        element->installEventFilter(this);
    // Ctrl+V reaches the table itself; an open cell editor takes its own paste first.
    table_->installEventFilter(this);
    // The recorded selection is one range, as the panel's range operations need.
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A double click, which starts an in-place edit, is the table's notification with a cell
    // position that closes the panel; a single left press keeps it, so that a range can be
    // selected for it.
    connect(table_, &QAbstractItemView::doubleClicked, this, &MainWindow::formatPanelDismissed);
}
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            pasteClipboard();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    const bool onTable = watched == table_->viewport();
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool onHeader = box && headers_.contains(box);
    const bool onTitle = watched == title_;
    const bool onLabel = watched == label_;
    if (!onTable && !onHeader && !onTitle && !onLabel)
        return QWidget::eventFilter(watched, event);

    // The right button belongs to the format panel; a contestant's row has its menu on the menu
    // key, or with Ctrl held.
    if (event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (onTable && (menu->reason() == QContextMenuEvent::Keyboard ||
                        (menu->modifiers() & Qt::ControlModifier))) {
            const QModelIndex at = menu->reason() == QContextMenuEvent::Keyboard
                                       ? table_->currentIndex()
                                       : table_->indexAt(menu->pos());
            if (at.isValid())
                openDeductionMenu(at.row(), menu->globalPos());
        }
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = event->type() == QEvent::MouseButtonPress;

    if (press && mouse->button() == Qt::RightButton) {
        if (onTable && (mouse->modifiers() & Qt::ControlModifier))
            return false; // the row's menu follows
        if (onTable)
            emit formatPanelRequested(100, 3);
        else if (onTitle)
            emit formatPanelRequested(10, 2);
        else if (onHeader)
            emit formatPanelRequested(10, box->property("tag").toString().toInt());
        else
            emit formatPanelRequested(10, 11);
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
        emit formatPanelDismissed();
    return onLabel;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        emit formatPanelRequested(1, 1);
    else if (event->button() == Qt::LeftButton)
        emit formatPanelDismissed();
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
    auto clampCell = [](int v) { return std::clamp(v, 0, kBoardSize - 1); };
    selection_ = {clampCell(top), clampCell(left), clampCell(bottom), clampCell(right)};
}

void MainWindow::pasteClipboard() {
    int top = -1, left = -1;
    for (const QModelIndex& i : table_->selectionModel()->selectedIndexes()) {
        top = top < 0 ? i.row() : std::min(top, i.row());
        left = left < 0 ? i.column() : std::min(left, i.column());
    }
    if (top < 0) {
        const QModelIndex cursor = table_->currentIndex();
        if (!cursor.isValid())
            return;
        top = cursor.row();
        left = cursor.column();
    }
    QString refusal;
    bool colonReplaced = false;
    const auto block = pastedBlock(QGuiApplication::clipboard()->text(), &refusal, &colonReplaced);
    if (!block) {
        setPassingNotice(QStringLiteral("paste"),
                         tr("没有粘贴：%1 (nothing was pasted)").arg(refusal));
        return;
    }
    const auto paste = [this, top, left, block = *block, colonReplaced] {
        const ContestEngine::PasteResult result = engine_.paste(top, left, block);
        QStringList notice;
        if (result.skipped > 0)
            notice << tr("粘贴了 %1 格，跳过 %2 格：不能直接编辑或在表格外 (%1 "
                         "cells pasted, %2 skipped: not editable or outside the "
                         "table)")
                          .arg(result.written)
                          .arg(result.skipped);
        if (colonReplaced)
            notice << colonReplacedNotice();
        setPassingNotice(QStringLiteral("paste"), notice.join(u'\n'));
    };
    const PastePlan plan = planPaste(engine_.state(), top, left, *block);
    if (plan.cleared.empty()) {
        paste();
        return;
    }
    // Marks go with the person: a paste that renames a contestant who has some asks first.
    auto* question =
        new QMessageBox(QMessageBox::Question, tr("粘贴"),
                        clearedEntriesText(contestantsNamed(engine_.state(), plan.cleared), false) +
                            u'\n' + tr("确定粘贴吗？"),
                        QMessageBox::Yes | QMessageBox::Cancel, this);
    question->setObjectName(QStringLiteral("pasteConfirmation"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, [paste](int answer) {
        if (answer == QMessageBox::Yes)
            paste();
    });
    question->open();
}

void MainWindow::setPassingNotice(const QString& id, const QString& text) {
    setNotice(id, text);
    if (text.isEmpty())
        return;
    // The operator reads it and goes on; a later notice of the same kind replaces it.
    QTimer::singleShot(15000, this, [this, id, text] {
        if (const auto* shown =
                findChild<QLabel*>(QStringLiteral("notice-") + id, Qt::FindDirectChildrenOnly);
            shown && shown->text() == text)
            setNotice(id, {});
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Alignments chosen in a window still open are stored when it closes, so the operator's
    // windows close before the board goes.
    emit closing();
    QWidget::closeEvent(event);
}

} // namespace sb
