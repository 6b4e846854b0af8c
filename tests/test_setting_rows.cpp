// Every row of the settings' tables against its widget, on a new board serving its pages: the
// widget is in the window the row names, with the row's name, caption, range and default; a
// change made there as an operator makes it reaches the settings file and, for a row that names
// a field of the pages' state, the pages. A new row is checked here without a test of its own.
#include "boardfixture.h"
#include "contest/clock.h"
#include "core/boardsettings.h"
#include "core/competitionsettings.h"
#include "core/convert.h"
#include "operator/competitionsettingswindow.h"
#include "operator/settingwidgets.h"
#include "operator/terminalswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWebSocket>

using namespace sb;

namespace {

using Kind = SettingWidget::Kind;

// A row's text as its window shows it: in the board's language, which the language row's own
// change (a row like any other here) sets for the rows after it.
QString shown(const char* utf8) {
    return QCoreApplication::translate("SettingRows", utf8);
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One page's socket, keeping the last state it was sent.
struct PageState {
    PageState(quint16 port, const QString& path) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& message) {
            const QJsonObject o = QJsonDocument::fromJson(message.toUtf8()).object();
            if (o.value(QStringLiteral("t")) == QLatin1String("state"))
                last = o;
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    }
    QWebSocket socket;
    QJsonObject last;
};

// Every value under the name, anywhere in the state, as text.
void collect(const QJsonValue& value, const QString& name, QString& out) {
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == name)
                out += QString::fromUtf8(
                           QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)) +
                       u';';
            collect(it.value(), name, out);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            collect(v, name, out);
    }
}

class SettingRows : public sbtest::BoardFixture {
  protected:
    bool servesPages() const override { return true; }

    void SetUp() override {
        BoardFixture::SetUp();
        const quint16 port = app->web().port();
        const auto token = [this](int judge) {
            return QString::fromLatin1(app->links().token(LinkId{judge}));
        };
        for (const QString& path : {QStringLiteral("/ws/audience"), "/ws/host/" + token(0),
                                    "/ws/judge/" + token(1), QStringLiteral("/ws/board")})
            pages.push_back(std::make_unique<PageState>(port, path));
        ASSERT_TRUE(sbtest::waitUntil([this] {
            return std::all_of(pages.begin(), pages.end(),
                               [](const auto& p) { return !p->last.isEmpty(); });
        })) << "every page has its state";
    }

    // What the pages show under the name.
    QString onPages(const char* name) const {
        QString out;
        for (const auto& page : pages)
            collect(page->last, QString::fromLatin1(name), out);
        return out;
    }

    // Opens the row's window from the format panel, as the operator does.
    QWidget* open(SettingWindow which) {
        switch (which) {
        case SettingWindow::Competition:
            if (!desk().competitionSettingsWindow()) {
                rightPress(window->titleBox());
                if (auto* button = onPanel<QPushButton>("按钮_标题字体设置2"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            return desk().competitionSettingsWindow();
        case SettingWindow::Terminals:
            if (!desk().terminalsWindow()) {
                rightPress(window, background());
                if (auto* button = onPanel<QPushButton>("按钮_终端链接"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            return desk().terminalsWindow();
        case SettingWindow::None:
            break;
        }
        return nullptr;
    }

    // The value in the settings file as a board started on it would read it.
    QByteArray inFile(const SettingRow& row) {
        app->engine().flushMirror();
        SettingsStore fresh(store->filePath());
        fresh.load();
        return fresh.read(row.key());
    }

    void check(const SettingRow& row);

    std::vector<std::unique_ptr<PageState>> pages;
};

// The row's widget in its window, as the row describes it; then a change made through it.
void SettingRows::check(const SettingRow& row) {
    const SettingWidget& w = row.widget();
    if (w.kind == Kind::None) {
        EXPECT_EQ(w.window, SettingWindow::None);
        EXPECT_TRUE(w.how) << "a row says where it changes: a widget, or how";
        return;
    }
    EXPECT_FALSE(w.how) << "a widget's row needs no words for how";
    ASSERT_TRUE(w.name);
    QWidget* shownIn = open(w.window);
    ASSERT_NE(shownIn, nullptr) << "the window the row names opens";
    auto* widget = shownIn->findChild<QWidget*>(text(w.name));
    ASSERT_NE(widget, nullptr) << "no widget named " << w.name;
    EXPECT_TRUE(widget->isVisibleTo(shownIn));
    EXPECT_TRUE(widget->isEnabled());
    if (w.caption && w.kind != Kind::Switch) {
        bool captioned = false;
        for (const QLabel* label : shownIn->findChildren<QLabel*>())
            captioned =
                captioned || (label->buddy() == widget && label->text() == shown(w.caption) &&
                              label->isVisibleTo(shownIn));
        EXPECT_TRUE(captioned) << "its caption beside it";
    }

    // The row's default, as a new board shows it (its own value, where a new board has one);
    // then another value, set as an operator sets it, and what the file should then hold.
    const CompetitionSetting* competition = row.competition();
    const int32_t fallback = convert::toInt(
        competition && competition->newBoard ? competition->newBoard : row.fallback());
    const std::optional<SettingRange> range = row.range();
    QByteArray expected;
    const QString before = row.page() ? onPages(row.page()) : QString();
    switch (w.kind) {
    case Kind::Box: {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        ASSERT_NE(edit, nullptr) << "a box is a line edit";
        QString typed;
        if (row.decimal()) {
            EXPECT_EQ(edit->text(),
                      QString::fromLatin1(convert::floatText(convert::toFloat(row.fallback()))));
            typed = QStringLiteral("0.5");
            expected = "0.5";
        } else {
            EXPECT_EQ(edit->text(), QString::number(fallback - w.shownLess));
            if (range) { // the range's top is taken as typed, one more refused
                QString top = QString::number(range->high - w.shownLess), beyond = top + u'0';
                int at = 0;
                EXPECT_EQ(edit->validator()->validate(top, at), QValidator::Acceptable);
                EXPECT_EQ(edit->validator()->validate(beyond, at), QValidator::Invalid);
            }
            const int32_t shown = fallback - w.shownLess == 3 ? 4 : 3;
            typed = QString::number(shown);
            expected = convert::intText(shown + w.shownLess);
        }
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        break;
    }
    case Kind::Switch: {
        auto* box = qobject_cast<QCheckBox*>(widget);
        ASSERT_NE(box, nullptr) << "a switch is a tick box";
        EXPECT_EQ(box->text(), shown(w.caption));
        EXPECT_EQ(box->isChecked(), fallback == 1);
        // On its tick: a short caption leaves the middle of a wide switch blank.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        expected = fallback == 1 ? "0" : "1";
        break;
    }
    case Kind::Number: {
        ASSERT_TRUE(range) << "a number's widget needs its row's range";
        const bool ms = w.unit == SettingUnit::Milliseconds;
        const double scale = ms ? 1000.0 : 1.0;
        auto* spin = qobject_cast<QAbstractSpinBox*>(widget);
        ASSERT_NE(spin, nullptr);
        QString suffix;
        if (auto* seconds = qobject_cast<QDoubleSpinBox*>(widget)) {
            EXPECT_TRUE(ms) << "only milliseconds are shown with decimals";
            EXPECT_EQ(seconds->minimum(), range->low / scale);
            EXPECT_EQ(seconds->maximum(), range->high / scale);
            EXPECT_EQ(seconds->singleStep(), w.step / scale);
            EXPECT_EQ(seconds->value(), fallback / scale);
            suffix = seconds->suffix();
        } else {
            auto* whole = qobject_cast<QSpinBox*>(widget);
            ASSERT_NE(whole, nullptr);
            EXPECT_FALSE(ms);
            EXPECT_EQ(whole->minimum(), range->low);
            EXPECT_EQ(whole->maximum(), range->high);
            EXPECT_EQ(whole->singleStep(), w.step);
            EXPECT_EQ(whole->value(), fallback);
            suffix = whole->suffix();
        }
        EXPECT_EQ(suffix.trimmed(), w.unit == SettingUnit::None ? QString() : text("秒"));
        if (w.lowestText) {
            EXPECT_EQ(spin->specialValueText(), shown(w.lowestText));
        }
        const bool up = fallback + w.step <= range->high;
        QTest::keyClick(spin, up ? Qt::Key_Up : Qt::Key_Down);
        expected = convert::intText(fallback + (up ? w.step : -w.step));
        break;
    }
    case Kind::Choice: {
        ASSERT_TRUE(range) << "a choice's values are its row's range";
        auto* list = qobject_cast<QComboBox*>(widget);
        ASSERT_NE(list, nullptr) << "a choice is a list";
        ASSERT_EQ(list->count(), range->high - range->low + 1);
        ASSERT_EQ(static_cast<size_t>(list->count()), w.choices.size());
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->itemText(i), shown(w.choices[static_cast<size_t>(i)]));
        EXPECT_EQ(list->currentIndex(), fallback - range->low);
        const bool down = fallback < range->high;
        QTest::keyClick(list, down ? Qt::Key_Down : Qt::Key_Up);
        expected = convert::intText(fallback + (down ? 1 : -1));
        break;
    }
    case Kind::Duration: {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        ASSERT_NE(edit, nullptr) << "a duration is a line edit";
        EXPECT_EQ(edit->text(), QString::fromLatin1(clockText(int64_t{fallback} * 1000)));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QStringLiteral("4:30"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QStringLiteral("4:30"));
        expected = "270";
        break;
    }
    case Kind::None:
        break;
    }
    // The competition settings shape the board when their window closes.
    if (w.window == SettingWindow::Competition)
        desk().closeCompetitionSettings();
    EXPECT_EQ(inFile(row), expected) << "the change reaches the settings file";
    if (row.page()) {
        EXPECT_TRUE(sbtest::waitUntil([&] { return onPages(row.page()) != before; }))
            << "the pages' " << row.page() << " still " << before.toStdString();
    }
}

TEST_F(SettingRows, EachRowsWidgetIsWhereItsRowSaysAndItsChangesReachTheFileAndThePages) {
    for (const CompetitionSetting& row : kCompetitionSettings) {
        SCOPED_TRACE(row.name);
        check(row);
    }
    for (const BoardSetting& row : kBoardSettings) {
        SCOPED_TRACE(row.key);
        check(row);
    }
}

// A window finds a widget by its name: two rows of one name would share one widget.
TEST(SettingRowsTable, NoTwoWidgetsOfAWindowShareAName) {
    for (const SettingWindow window : {SettingWindow::Competition, SettingWindow::Terminals}) {
        QSet<QByteArray> names;
        for (const SettingRow& row : settingRowsIn(window)) {
            ASSERT_TRUE(row.widget().name);
            EXPECT_FALSE(names.contains(row.widget().name)) << row.widget().name;
            names.insert(row.widget().name);
        }
    }
}

} // namespace
