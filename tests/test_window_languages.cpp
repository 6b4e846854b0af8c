// Every operator's window open on a real main window, read for what a person sees in it: in
// Simplified Chinese its texts are the board's own as they always were, and in English and in
// Traditional Chinese no Simplified-only character is left and every text fits its widget.
#include "boardfixture.h"
#include "operator/choosers.h"
#include "operator/competitionsettingswindow.h"
#include "operator/importwindow.h"
#include "operator/operatordesk.h"
#include "operator/terminalswindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <map>

using namespace sb;
using Role = TerminalLink::Role;

namespace {

// A text a person reads, where it was found: the window, the widget and which of its texts.
struct ShownText {
    QString window, widget, what, text;
    QString line() const {
        QString shown = text;
        shown.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
        return window + u'\t' + widget + u'\t' + what + u'\t' + shown;
    }
};

QString widgetName(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Qt's own font dialog inside the font chooser, and a dialog's standard buttons, speak Qt's
// translations, and the font dialog lists the computer's fonts by their own names: none of
// them is the board's text.
bool qtsOwn(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QFontDialog*>(p) || qobject_cast<const QDialogButtonBox*>(p))
            return true;
    return false;
}

// Every text of the window and its widgets, in the order they were made.
QList<ShownText> textsOf(QWidget* window) {
    QList<ShownText> texts;
    const QString name = widgetName(window);
    auto add = [&](const QWidget* w, const char* what, const QString& text) {
        if (!text.isEmpty())
            texts.append({name, widgetName(w), QString::fromLatin1(what), text});
    };
    add(window, "title", window->windowTitle());
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (qtsOwn(w))
            continue;
        add(w, "toolTip", w->toolTip());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, "text", button->text());
        else if (auto* label = qobject_cast<QLabel*>(w))
            add(w, "text", label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(w, "title", group->title());
        else if (auto* list = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                add(w, "item", list->itemText(i));
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            add(w, "special", spin->specialValueText());
            if (auto* whole = qobject_cast<QSpinBox*>(w))
                add(w, "suffix", whole->suffix());
            else if (auto* seconds = qobject_cast<QDoubleSpinBox*>(w))
                add(w, "suffix", seconds->suffix());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, "placeholder", edit->placeholderText());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            add(w, "text", plain->toPlainText());
        else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "tab", tabs->tabText(i));
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem* heading = table->horizontalHeaderItem(c))
                    add(w, "heading", heading->text());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        add(w, "cell", item->text());
        }
    }
    return texts;
}

// The board's own operator windows, on a contest whose data (names, units, headings) reads the
// same in both scripts of Chinese, so that whatever is Simplified in a window is the board's.
class WindowLanguages : public sbtest::BoardFixture, public TerminalLinks {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        desk().setTerminalLinks(this);
        desk().setHistory({[] { return QList<RecordedChange>{}; },
                           [](qint64) { return QString(); },
                           [] { return QList<RoundResult>{}; },
                           {}});
        ASSERT_TRUE(folder.isValid());
    }

    QList<TerminalLink> terminalLinks() const override {
        const QUrl base(QStringLiteral("http://10.23.0.1:23532/"));
        return {{Role::Host, 0, QStringLiteral("Host"), base.resolved(QUrl("host/h0st")), {}},
                {Role::Judge, 1, QString::fromUtf8("王一"), base.resolved(QUrl("judge/j1")), {}},
                {Role::Judge, 2, QString(), base.resolved(QUrl("judge/j2")), {}, "J2"},
                {Role::Audience, 0, QStringLiteral("Audience"), base.resolved(QUrl("audience"))}};
    }
    void renewLink(Role, int) override {}

    // Every window an operator opens, the way the operator opens them.
    QList<QWidget*> openEveryWindow() {
        // The import closes the format panel, and the panel the windows it opened.
        const QString list = folder.filePath(QStringLiteral("list.csv"));
        QFile file(list);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1,王一,中山\n2,林木,\n");
        file.close();
        ChooserScript::answerNextOpenPath(list);
        desk().openImportWindow();
        // The import reads the list on a thread of its own.
        EXPECT_TRUE(sbtest::waitUntil([this] {
            auto* source = desk().importWindow()
                               ? desk().importWindow()->findChild<QLabel*>("importSource")
                               : nullptr;
            return source && !source->text().startsWith(QString::fromUtf8("正在读取"));
        }));
        desk().openHistoryWindow();
        desk().openTerminalsWindow();
        desk().openFormatWindow(111, 4);
        desk().openCompetitionSettings();
        desk().openAlignmentWindow();
        CompetitionSettingsWindow* settings = desk().competitionSettingsWindow();
        if (auto* sheet = settings->findChild<QPushButton*>(QString::fromUtf8("按钮_评分细则")))
            sheet->click();
        // The main window owns it, as it owns the format panel that opens it.
        fonts = new FontChooserDialog(FontChoice{}, window);
        fonts->show();
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible())
                windows.append(w);
        std::sort(windows.begin(), windows.end(),
                  [](QWidget* a, QWidget* b) { return widgetName(a) < widgetName(b); });
        return windows;
    }

    QTemporaryDir folder;
    QPointer<FontChooserDialog> fonts;
};

QString goldenPath() {
    return QStringLiteral(SB_TESTS_SOURCE_DIR "/window_texts_zh_CN.txt");
}

TEST_F(WindowLanguages, SimplifiedChineseShowsTheBoardsOwnTexts) {
    QStringList lines;
    for (QWidget* w : openEveryWindow())
        for (const ShownText& t : textsOf(w))
            lines << t.line();
    if (qEnvironmentVariableIsSet("SB_WRITE_WINDOW_TEXTS")) {
        QFile out(goldenPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((lines.join(u'\n') + u'\n').toUtf8());
    }
    QFile golden(goldenPath());
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList expected =
        QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// The windows placed by pixel rects keep their designed sizes and every widget its rect.
TEST_F(WindowLanguages, SimplifiedChineseKeepsTheDesignedGeometry) {
    const std::map<QString, QSize> designed = {{"FormatSettingsWindow", {151, 405}},
                                               {"CompetitionSettingsWindow", {404, 464}},
                                               {"AlignmentWindow", {168, 159}}};
    int seen = 0;
    for (QWidget* w : openEveryWindow()) {
        const auto size = designed.find(w->objectName());
        if (size == designed.end())
            continue;
        ++seen;
        EXPECT_EQ(w->size(), size->second) << w->objectName().toStdString();
        for (QWidget* child : w->findChildren<QWidget*>()) {
            const QVariant rect = child->property("sbDesignedRect");
            if (rect.isValid()) {
                EXPECT_EQ(child->geometry(), rect.toRect())
                    << w->objectName().toStdString() << " " << widgetName(child).toStdString();
            }
        }
    }
    EXPECT_EQ(seen, 3);
}

} // namespace
