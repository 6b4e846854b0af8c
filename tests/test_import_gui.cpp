// Contestants from a spreadsheet on the real main window: a block pasted with Ctrl+V into the
// table, and a list imported through the format panel's window, on a new board.
#include "boardfixture.h"
#include "core/sheettext.h"
#include "operator/importwindow.h"
#include "operator/operatordesk.h"
#include "workbooks.h"
#include "xlsbooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTableWidget>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sb;
using sbtest::g;
using sbtest::u;

namespace {

// A file that arrives only when the test says so, as from a slow stick or a network folder: a
// pipe, written by a thread of its own once a reader has opened it and the test lets it.
class SlowFile {
  public:
    SlowFile(const QString& path, QByteArray bytes) : path_(QFile::encodeName(path)) {
        EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0);
        writer_ = std::thread([this, bytes = std::move(bytes)] {
            int fd = -1;
            while (!stop_ && (fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK)) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (fd < 0)
                return;
            ::fcntl(fd, F_SETFL, 0);
            // A reader that waits for the file in the board's event loop waits until then.
            arrive_.tryAcquire(1, 10000);
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
                if (n <= 0)
                    break;
                at += n;
            }
            ::close(fd);
        });
    }
    ~SlowFile() {
        stop_ = true;
        arrive_.release();
        writer_.join();
    }
    SlowFile(const SlowFile&) = delete;
    SlowFile& operator=(const SlowFile&) = delete;
    void arrive() { arrive_.release(); }

  private:
    QByteArray path_;
    std::atomic<bool> stop_{false};
    QSemaphore arrive_;
    std::thread writer_;
};

class FromASpreadsheet : public sbtest::BoardFixture {
  protected:
    void paste(const char* utf8) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8));
        QTest::keyClick(window->table(), Qt::Key_V, Qt::ControlModifier);
    }
    QString notice(const char* id) const {
        const auto* label =
            window->findChild<QLabel*>(QStringLiteral("notice-") + QLatin1String(id));
        return label && label->isVisibleTo(window) ? label->text() : QString();
    }
    QList<RecordedChange> changes() { return app->record().changesNewestFirst(); }
    // A cell's own editor, opened by typing into the cell as the operator does, then emptied.
    QLineEdit* openEditor(int row, int column) {
        leftPress(viewport(), cellCentre(row, column));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(window->table(), &key);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        if (editor)
            editor->clear();
        return editor;
    }
    QByteArray cell(int row, int column) const { return window->grid().text(row, column); }
    void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The format panel's "导入选手名单" with the file chooser answered, and the window as it
    // opens, while the file is read.
    ImportWindow* startImport(const QString& path) {
        rightPress(viewport(), cellCentre(1, 1));
        ChooserScript::answerNextOpenPath(path);
        auto* button = onPanel<QPushButton>("按钮_导入选手名单");
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return desk().importWindow();
    }
    // The same once the file is read.
    ImportWindow* openImport(const QString& path) {
        ImportWindow* importWindow = startImport(path);
        if (importWindow) {
            EXPECT_TRUE(sbtest::waitUntil([importWindow] { return !importWindow->reading(); }));
        }
        return importWindow;
    }
    template <typename T = QWidget> T* inImport(const char* name) const {
        return desk().importWindow() ? desk().importWindow()->findChild<T*>(QString::fromUtf8(name))
                                     : nullptr;
    }
};

} // namespace

TEST_F(FromASpreadsheet, APastedBlockFillsTheTableSaysWhatItSkippedAndIsUndoneAsOne) {
    // Something typed first, which the undo of the paste must leave alone.
    leftPress(viewport(), cellCentre(1, 0));
    ASSERT_TRUE(typeIntoCursorCell(QString::fromUtf8("甲方")));

    // As a spreadsheet puts two rows of name, unit and a mark on the clipboard: the second
    // name had a line break in its cell, and the block ends with a line break.
    leftPress(viewport(), cellCentre(2, 0));
    // Two rows of three make six cells. The quotes keep the line break inside the second name, so
    // it does not start a third row and is stored as a space. Columns 0 and 1 take four cells, and
    // the two marks are skipped.
    paste("张三\t一中\t9\r\n\"李\n四\"\t二中\t8\r\n");
    EXPECT_EQ(u(cell(2, 0)), "张三");
    EXPECT_EQ(u(cell(2, 1)), "一中");
    EXPECT_EQ(u(cell(3, 0)), "李 四");
    EXPECT_EQ(u(cell(3, 1)), "二中");
    EXPECT_EQ(cell(2, 2), "") << "a judge's mark was pasted";
    EXPECT_TRUE(notice("paste").contains(QString::fromUtf8("粘贴了 4 格，跳过 2 格")))
        << notice("paste").toStdString();

    // Brings the settings file up to date before it is read. Grid cell (2, 0) appears there as
    // 显示数值3OOXX1, both numbers one higher than in the grid.
    app->engine().flushMirror();
    const QByteArray file = settings.read();
    EXPECT_TRUE(file.contains(g("显示数值3OOXX1=张三\r\n")));
    EXPECT_TRUE(file.contains(g("显示数值4OOXX1=李 四\r\n")));
    QList<RecordedChange> recorded = changes();
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded[0].kind, "paste");
    // One effect for each cell written; the skipped marks leave none.
    EXPECT_EQ(recorded[0].effects.size(), 4);
    EXPECT_EQ(recorded[1].kind, "edit");

    // undo() returns the reason for a refusal, so an empty string means that it was done.
    EXPECT_EQ(app->engine().undo(recorded[0].id), QString());
    EXPECT_EQ(cell(2, 0), "");
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(cell(3, 0), "");
    EXPECT_EQ(cell(3, 1), "");
    EXPECT_EQ(u(cell(1, 0)), "甲方");
    // These are the same four cells as above in the file's numbering: {3, 1} is grid cell (2, 0)
    // and {4, 2} is grid cell (3, 1).
    for (const auto& [r, c] : {std::pair{3, 1}, {3, 2}, {4, 1}, {4, 2}})
        EXPECT_EQ(read(keys::cellValue(r, c)), "");
    // The undo is itself recorded, at the front, so the paste is now at index 1 and the typed edit
    // at index 2.
    recorded = changes();
    ASSERT_EQ(recorded.size(), 3);
    EXPECT_EQ(recorded[0].kind, "undo");
    EXPECT_EQ(recorded[0].undoes, recorded[1].id);
    EXPECT_EQ(recorded[0].effects.size(), 4);
    EXPECT_FALSE(app->engine().undo(recorded[1].id).isEmpty()) << "a paste undone twice";
    // The edit typed in place is not undone on its own, as before.
    EXPECT_FALSE(app->engine().undo(recorded[2].id).isEmpty());

    // A paste with nothing to skip takes the notice away.
    paste("王五");
    EXPECT_EQ(notice("paste"), QString());
}

TEST_F(FromASpreadsheet, ABlockGoesToTheSelectionsFirstCellAndAnOpenEditorPastesItsOwn) {
    // The drag selects two rows but the block has one. It fills row 2 from the selection's first
    // cell and is not repeated into row 3.
    dragCells(2, 0, 3, 1);
    paste("甲\t乙\n");
    EXPECT_EQ(u(cell(2, 0)), "甲");
    EXPECT_EQ(u(cell(2, 1)), "乙");
    EXPECT_EQ(cell(3, 0), "");

    // While a cell is being typed into, Ctrl+V is the editor's: the text goes into it, and
    // only Enter stores it.
    QLineEdit* editor = openEditor(4, 0);
    ASSERT_NE(editor, nullptr);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("丙\t丁"));
    // Sent to the editor and not through paste(), which would send the key to the table.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(4, 1), "") << "the block was pasted into the table";
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Only the start is compared, so the test does not settle how the tab and what follows it are
    // kept.
    EXPECT_TRUE(gbk::decode(cell(4, 0)).startsWith(QString::fromUtf8("丙")));
    EXPECT_EQ(changes().front().kind, "edit");
}

TEST_F(FromASpreadsheet, TextPastedIntoAnOpenEditorFollowsTheRulesOfAPastedBlock) {
    const struct {
        QString pasted;
        const char* stored; // nullptr: refused, the cell keeps what it had
    } cases[] = {
        {QString::fromUtf8("  王五  "), "王五"},
        {QString::fromUtf8("赵\r\n六"), "赵 六"},
        {QString::fromUtf8("钱\x07七"), nullptr},
        {QString::fromUtf8("孙\x1b八"), nullptr},
        {QString(sb::kMaxCellBytes / 2 + 1, QChar(0x674E)), nullptr}, // 李, two bytes each
    };
    // Each case gets a row of its own, starting below the heading, so a refused text must leave
    // its cell empty.
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.left(8).toStdString());
        QLineEdit* editor = openEditor(row, 0);
        ASSERT_NE(editor, nullptr);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets anything queued by Enter run before the cell and the notice are read.
        QCoreApplication::processEvents();
        if (c.stored) {
            EXPECT_EQ(u(cell(row, 0)), c.stored);
            app->engine().flushMirror();
            EXPECT_TRUE(settings.read().contains(g("显示数值") + QByteArray::number(row + 1) +
                                                 "OOXX1=" + g(c.stored) + "\r\n"));
        } else {
            EXPECT_EQ(cell(row, 0), "");
            EXPECT_TRUE(notice("edit").startsWith(QString::fromUtf8("没有保存")))
                << "no reason given";
        }
        ++row;
    }
    EXPECT_EQ(changes().size(), 2) << "only the two texts taken are changes";
}

TEST_F(FromASpreadsheet, ARefusedPasteChangesNothingAndSaysWhereAndWhy) {
    leftPress(viewport(), cellCentre(1, 0));
    paste("张三\t一中\n李四\x07\t二中\n");
    // The place is counted from 1 within the pasted text: 李四 with its control character is the
    // first cell of the second line.
    EXPECT_TRUE(notice("paste").contains(QString::fromUtf8("没有粘贴：第 2 行第 1 格含有控制字符")))
        << notice("paste").toStdString();
    // 张三 and 一中 were good cells, yet they are not stored either: one bad cell refuses the block as
    // a whole.
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_FALSE(settings.exists()) << "a refused paste wrote the new board's file";
}

TEST_F(FromASpreadsheet, TheImportWindowShowsTheListAndAsksBeforeANewNumberOfContestants) {
    // A GBK list with a header, longer than a new board's nine contestants.
    QByteArray list = g("单位,姓名\r\n");
    for (int i = 1; i <= 12; ++i)
        list += g("第") + QByteArray::number(i) + g("中学,选手") + QByteArray::number(i) + "\r\n";
    const QString path = settings.dir() + QStringLiteral("/名单.csv");
    sbtest::writeFile(path, list);

    ImportWindow* importWindow = openImport(path);
    ASSERT_NE(importWindow, nullptr);
    EXPECT_EQ(panel(), nullptr) << "the panel stays over the import window";
    auto* preview = inImport<QTableWidget>("importPreview");
    ASSERT_NE(preview, nullptr);
    // Twelve and not thirteen, as the heading line is not taken for a contestant.
    EXPECT_EQ(preview->rowCount(), 12);
    EXPECT_EQ(preview->item(11, 1)->text().toStdString(), "选手12");
    EXPECT_EQ(preview->item(11, 2)->text().toStdString(), "第12中学");
    // GB18030 extends GBK, so the GBK bytes written above are read under that name.
    EXPECT_TRUE(inImport<QLabel>("importSource")->text().contains("GB18030"));
    EXPECT_TRUE(inImport<QPlainTextEdit>("importChanges")
                    ->toPlainText()
                    .contains(QString::fromUtf8("参赛选手数：9 → 12")));

    // A new number of contestants is asked for first; "取消" changes nothing.
    click(inImport<QPushButton>("按钮_导入"));
    click(inImport<QPushButton>("按钮_取消导入"));
    // Ten rows are the heading and the new board's nine contestants, so the first click on the
    // import button has only raised the question.
    EXPECT_EQ(contest().rows(), 10);
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_FALSE(settings.exists());

    click(inImport<QPushButton>("按钮_导入"));
    click(inImport<QPushButton>("按钮_确定导入"));
    // The closed window goes away by a deferred delete, which has to run before the desk reports
    // that there is none.
    flushDeletes();
    EXPECT_EQ(desk().importWindow(), nullptr);
    EXPECT_EQ(contest().rows(), 13);
    EXPECT_EQ(window->grid().rows(), 13);
    EXPECT_EQ(u(cell(12, 0)), "选手12");
    EXPECT_EQ(u(cell(12, 1)), "第12中学");
    const QList<RecordedChange> recorded = changes();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].kind, "import");
    EXPECT_EQ(recorded[0].effects.size(), 25); // 12 names, 12 units and the count
    app->engine().flushMirror();
    const QByteArray file = settings.read();
    // The stored count includes the heading row: 12 contestants give 13, the same figure as
    // rows().
    EXPECT_TRUE(file.contains(g("全参赛队数=13\r\n")));
    EXPECT_TRUE(file.contains(g("显示数值13OOXX1=选手12\r\n")));
    EXPECT_TRUE(file.contains(g("显示数值13OOXX2=第12中学\r\n")));
}

TEST_F(FromASpreadsheet, AWorkbookIsPreviewedAndImportedAndABrokenOneChangesNothing) {
    const QString path = settings.dir() + QString::fromUtf8("/报名表.xlsx");
    const auto s = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    // The numbers are written as numeric cells, as a spreadsheet keeps them. The second unit is
    // one of them, to show that a long number comes in as plain digits, with no exponent or
    // decimal point.
    sbtest::writeFile(
        path, sbtest::libxlsxwriterWorkbook({{s("序号"), s("参赛单位"), s("选手姓名"), s("电话")},
                                             {1.0, s("第一中学"), s("张伟"), 13800138000.0},
                                             {2.0, 13900139000.0, s("李娜")}},
                                            QString::fromUtf8("报名表")));
    ASSERT_NE(openImport(path), nullptr);
    auto* preview = inImport<QTableWidget>("importPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->rowCount(), 2);
    const QString source = inImport<QLabel>("importSource")->text();
    EXPECT_TRUE(source.contains(QString::fromUtf8("Excel 工作簿，第一个工作表“报名表”")))
        << source.toStdString();
    EXPECT_TRUE(
        source.contains(QString::fromUtf8("姓名：第 3 列“选手姓名”；单位：第 2 列“参赛单位”")))
        << source.toStdString();
    click(inImport<QPushButton>("按钮_导入"));
    click(inImport<QPushButton>("按钮_确定导入"));
    flushDeletes();
    // The import also shortens the field: two contestants and the heading, down from ten rows.
    EXPECT_EQ(contest().rows(), 3);
    EXPECT_EQ(u(cell(1, 0)), "张伟");
    EXPECT_EQ(u(cell(2, 1)), "13900139000");
    app->engine().flushMirror();
    const QByteArray imported = settings.read();

    // The same workbook cut short: said in the window, nothing imported, nothing changed.
    sbtest::writeFile(path, sbtest::readFile(path).left(300));
    ASSERT_NE(openImport(path), nullptr);
    EXPECT_FALSE(inImport<QPushButton>("按钮_导入")->isEnabled());
    EXPECT_TRUE(inImport<QLabel>("importNews")->text().contains(QString::fromUtf8("不是完好")))
        << inImport<QLabel>("importNews")->text().toStdString();
    // Flushed first so that a change still waiting to be written would show up in the comparison.
    app->engine().flushMirror();
    EXPECT_EQ(settings.read(), imported);
    EXPECT_EQ(changes().size(), 1);
}

// Hostile files opened in the window mid-contest, with the history window open: each is read
// on a worker while the operator goes on typing on the board, and refused in the window with
// its reason; nothing of it reaches the board. Each file arrives only after the operator has
// typed: a reader in the board's event loop would hold the board until then.
TEST_F(FromASpreadsheet, AHostileFileIsReadOffTheBoardsEventsAndRefusedInTheWindow) {
    desk().openHistoryWindow();
    ASSERT_NE(desk().historyWindow(), nullptr);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* name;
        const char* refusal;
    } cases[] = {
        {"an entity used 50,000 times", sbtest::entityWorkbook(), "/名单1.xlsx", "DOCTYPE"},
        {"two million nested elements", sbtest::deepWorkbook(), "/名单2.xlsx", "嵌套超过 64 层"},
        {".ods: an entity used 50,000 times", sbtest::entityOds(), "/名单3.ods", "DOCTYPE"},
        {".ods: two million nested elements", sbtest::deepOds(), "/名单4.ods", "嵌套超过 64 层"},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = settings.dir() + QString::fromUtf8(c.name);
        SlowFile file(path, c.bytes);
        ImportWindow* importWindow = startImport(path);
        ASSERT_NE(importWindow, nullptr);
        EXPECT_TRUE(importWindow->reading());
        EXPECT_TRUE(
            inImport<QLabel>("importSource")->text().contains(QString::fromUtf8("正在读取")))
            << inImport<QLabel>("importSource")->text().toStdString();
        EXPECT_FALSE(inImport<QPushButton>("按钮_导入")->isEnabled());

        // The board goes on meanwhile.
        const QByteArray name = "Runner " + QByteArray::number(row);
        QLineEdit* editor = openEditor(row, 0);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromUtf8(name));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(u(cell(row, 0)), name.toStdString());

        file.arrive();
        ASSERT_TRUE(sbtest::waitUntil([importWindow] { return !importWindow->reading(); }));
        const QString news = inImport<QLabel>("importNews")->text();
        EXPECT_TRUE(news.contains(QString::fromUtf8(c.refusal))) << news.toStdString();
        EXPECT_FALSE(inImport<QPushButton>("按钮_导入")->isEnabled());
        EXPECT_EQ(inImport<QTableWidget>("importPreview")->rowCount(), 0);
        EXPECT_EQ(contest().rows(), 10);
        EXPECT_EQ(changes().size(), size_t(row)) << "only the names typed are changes";
        importWindow->close();
        flushDeletes();
        ++row;
    }
    EXPECT_NE(desk().historyWindow(), nullptr);
    app->engine().flushMirror();
    EXPECT_TRUE(settings.read().contains(g("显示数值5OOXX1=Runner 4\r\n")));
}

TEST_F(FromASpreadsheet, AListTooLongForTheBoardIsRefusedInTheWindow) {
    QByteArray list;
    // Twenty names, one more than the 19 the message allows.
    for (int i = 1; i <= 20; ++i)
        list += "p" + QByteArray::number(i) + "\n";
    const QString path = settings.dir() + QStringLiteral("/long.txt");
    sbtest::writeFile(path, list);
    ASSERT_NE(openImport(path), nullptr);
    EXPECT_TRUE(inImport<QLabel>("importNews")->text().contains(QString::fromUtf8("最多 19 位")));
    EXPECT_FALSE(inImport<QPushButton>("按钮_导入")->isEnabled());
    EXPECT_EQ(contest().rows(), 10);
    EXPECT_FALSE(settings.exists());

    // A chooser cancelled opens nothing.
    desk().importWindow()->close();
    flushDeletes();
    EXPECT_EQ(openImport(QString()), nullptr);
}

TEST_F(FromASpreadsheet, ARenamingPasteOrImportMidRoundAsksAndIsUndoneWithItsMarks) {
    // A new board's first contestants pasted in, and contestant 2 marked by judge 1.
    leftPress(viewport(), cellCentre(1, 0));
    paste("张三\n李四\n王五\n");
    // The mark goes to the selected contestant, so contestant 2 is selected first. Contestant 2 is
    // row 3 and judge 1 is column 3 in the contest's numbering, which is where mark() looks.
    app->engine().apply(SelectContestant{2});
    app->engine().apply(JudgeMark{{}, "9", 3});
    const auto mark = [this] { return contest().cell(3, 3).text; };
    ASSERT_EQ(mark(), "9");

    // A paste over 李四's name says so, naming the contestant, and asks; "Cancel" keeps all.
    const auto question = [this] {
        return window->findChild<QMessageBox*>(QStringLiteral("pasteConfirmation"));
    };
    leftPress(viewport(), cellCentre(2, 0));
    paste("赵六");
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->text().contains(QString::fromUtf8("2 号 李四")))
        << question()->text().toStdString();
    question()->button(QMessageBox::Cancel)->click();
    flushDeletes();
    EXPECT_EQ(u(cell(2, 0)), "李四");
    EXPECT_EQ(mark(), "9");

    // The same cell is still current after the cancelled paste, so it needs no new press.
    paste("赵六");
    ASSERT_NE(question(), nullptr);
    question()->button(QMessageBox::Yes)->click();
    flushDeletes();
    EXPECT_EQ(u(cell(2, 0)), "赵六");
    EXPECT_EQ(mark(), "") << "李四's mark shown beside 赵六";
    // One change: undone, the name and the mark come back together.
    ASSERT_EQ(changes()[0].kind, "paste");
    // A single undo must restore both, as the cleared mark belongs to the paste's own change.
    EXPECT_EQ(app->engine().undo(changes()[0].id), QString());
    EXPECT_EQ(u(cell(2, 0)), "李四");
    EXPECT_EQ(mark(), "9");

    // A list as a spreadsheet writes it, renaming 李四 and shortening the field.
    const QString path = settings.dir() + QStringLiteral("/名单.csv");
    // The list starts with a UTF-8 byte order mark, which must not stick to the first heading.
    // Only contestant 2 gets another name, 李四 to 钱七; 张三 and 王五 keep theirs.
    sbtest::writeFile(path, "\xEF\xBB\xBF" + QByteArray("序号,选手姓名,学校\r\n1,张三,一中\r\n"
                                                        "2,钱七,二中\r\n3,王五,三中\r\n"));
    ASSERT_NE(openImport(path), nullptr);
    EXPECT_TRUE(inImport<QLabel>("importSource")
                    ->text()
                    .contains(QString::fromUtf8("姓名：第 2 列“选手姓名”；单位：第 3 列“学校”")))
        << inImport<QLabel>("importSource")->text().toStdString();
    EXPECT_TRUE(inImport<QPlainTextEdit>("importChanges")
                    ->toPlainText()
                    .contains(QString::fromUtf8("2 号 李四")));
    click(inImport<QPushButton>("按钮_导入"));
    const auto* confirmation = inImport<QLabel>("importConfirmation");
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(confirmation->text().contains(QString::fromUtf8("2 号 李四")))
        << confirmation->text().toStdString();
    click(inImport<QPushButton>("按钮_确定导入"));
    flushDeletes();
    // Three contestants and the heading; contestant 2's mark goes with the old name, as it did
    // with the paste.
    EXPECT_EQ(contest().rows(), 4);
    EXPECT_EQ(u(cell(2, 0)), "钱七");
    EXPECT_EQ(mark(), "");

    // Undone from the history's record: the field, the name and the mark as they were.
    ASSERT_EQ(changes()[0].kind, "import");
    EXPECT_EQ(app->engine().undo(changes()[0].id), QString());
    // The undo takes the board from 4 rows back to 10, so the layout is run here before cell()
    // reads the window's grid.
    window->layoutBoard();
    EXPECT_EQ(contest().rows(), 10);
    EXPECT_EQ(u(cell(2, 0)), "李四");
    EXPECT_EQ(mark(), "9");
}

// Text no workbook can hold (U+FFFE and U+FFFF, which GB18030 has too) is refused on every way
// it enters the contest from the main window, with the notice other refused text gets: typed
// into a cell, pasted into the table, pasted into the title's or a heading's box, and imported
// from a list in UTF-8 or GB18030. Nothing changes.
TEST_F(FromASpreadsheet, ACharacterNoWorkbookCanHoldIsRefusedOnEveryWayIn) {
    const QString title = window->titleBox()->text();
    QLineEdit* heading = window->headerBoxes().value(0);
    ASSERT_NE(heading, nullptr);
    const QString headingText = heading->text();
    for (const char16_t bad : {u'\uFFFE', u'\uFFFF'}) {
        const QString text = QString::fromUtf8("张") + QChar(bad) + QString::fromUtf8("三");
        const QString code = QStringLiteral("U+%1").arg(uint(bad), 4, 16).toUpper();
        SCOPED_TRACE(code.toStdString());
        const auto refused = [&](const char* id, const char* start) {
            const QString shown = notice(id);
            window->setPassingNotice(QString::fromLatin1(id), QString());
            return shown.startsWith(QString::fromUtf8(start)) && shown.contains(code)
                       ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << "notice: " << shown.toStdString();
        };

        leftPress(viewport(), cellCentre(1, 0));
        ASSERT_TRUE(typeIntoCursorCell(text));
        EXPECT_EQ(cell(1, 0), "") << "typed";
        EXPECT_TRUE(refused("edit", "没有保存")) << "typed";

        leftPress(viewport(), cellCentre(2, 0));
        QGuiApplication::clipboard()->setText(QString::fromUtf8("李四\t一中\n") + text +
                                              QString::fromUtf8("\t二中\n"));
        QTest::keyClick(window->table(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(cell(2, 0), "") << "pasted";
        EXPECT_TRUE(refused("paste", "没有粘贴")) << "pasted";

        for (QLineEdit* box : {window->titleBox(), heading}) {
            SCOPED_TRACE(box == heading ? "a heading" : "the title");
            box->setFocus();
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            // And typed: a key whose text is the character, as an input method sends it.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(bad)));
            QCoreApplication::sendEvent(box, &key);
            EXPECT_EQ(box->text(), box == heading ? headingText : title);
            EXPECT_TRUE(refused("edit", "没有保存"));
        }

        for (const QByteArray& list : {text.toUtf8(), gbk::encode(text)}) {
            SCOPED_TRACE(list.toHex().toStdString());
            const QString path = settings.dir() + QStringLiteral("/list.txt");
            sbtest::writeFile(path, QByteArray("p1\n") + list + "\n");
            ASSERT_NE(openImport(path), nullptr);
            const QString news = inImport<QLabel>("importNews")->text();
            EXPECT_TRUE(news.contains(QString::fromUtf8("第 2 行的姓名含有")) &&
                        news.contains(code))
                << news.toStdString();
            EXPECT_FALSE(inImport<QPushButton>("按钮_导入")->isEnabled());
            desk().importWindow()->close();
            flushDeletes();
        }
    }
    EXPECT_EQ(window->titleBox()->text(), title);
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_FALSE(settings.exists()) << "a refused text wrote the new board's file";

    // A title that holds one already (an earlier board's file) can still be edited, to take it
    // out.
    QLineEdit* box = window->titleBox();
    box->setText(QString::fromUtf8("决赛") + QChar(0xFFFE));
    box->setFocus();
    box->end(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString::fromUtf8("决赛"));
}

TEST_F(FromASpreadsheet, AnOldXlsIsPreviewedAndImportedAndAWordFileSoNamedIsNamed) {
    const QString path = settings.dir() + QString::fromUtf8("/报名表.xls");
    const auto s = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    sbtest::writeFile(path, sbtest::xlsWorkbook({{s("序号"), s("选手姓名"), s("参赛单位")},
                                                 {1, s("张伟"), s("第一中学")},
                                                 {2, s("李娜"), 13900139000.0}}));
    ASSERT_NE(openImport(path), nullptr);
    EXPECT_EQ(inImport<QTableWidget>("importPreview")->rowCount(), 2);
    const QString source = inImport<QLabel>("importSource")->text();
    EXPECT_TRUE(source.contains(QString::fromUtf8("第一个工作表“报名表”"))) << source.toStdString();
    click(inImport<QPushButton>("按钮_导入"));
    click(inImport<QPushButton>("按钮_确定导入"));
    flushDeletes();
    EXPECT_EQ(contest().rows(), 3);
    EXPECT_EQ(u(cell(2, 0)), "李娜");
    EXPECT_EQ(u(cell(2, 1)), "13900139000");
    app->engine().flushMirror();
    const QByteArray imported = settings.read();

    // A Word document under the same name: named in the window, nothing changed.
    sbtest::writeFile(
        path, sbtest::compoundFileOf({{QStringLiteral("WordDocument"), QByteArray(5000, 'w')}}));
    ASSERT_NE(openImport(path), nullptr);
    EXPECT_FALSE(inImport<QPushButton>("按钮_导入")->isEnabled());
    EXPECT_TRUE(inImport<QLabel>("importNews")->text().contains(QString::fromUtf8("Word 文档")))
        << inImport<QLabel>("importNews")->text().toStdString();
    app->engine().flushMirror();
    EXPECT_EQ(settings.read(), imported);
    EXPECT_EQ(changes().size(), 1);
}
