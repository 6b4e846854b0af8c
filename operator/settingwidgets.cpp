#include "settingwidgets.h"

#include "contest/clock.h"
#include "core/boardsettings.h"
#include "core/convert.h"
#include "windowtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

namespace sb {
namespace {

template <typename... F> struct Overloaded : F... { using F::operator()...; };

using Kind = SettingWidget::Kind;

// The context of the rows' texts, which the tables mark with QT_TRANSLATE_NOOP.
constexpr const char* kRowsContext = "SettingRows";

// A count the board has room for: digits only, at most top. A key that would make it more is
// refused as it is typed; an empty box counts as 0.
class CountValidator : public QValidator {
  public:
    CountValidator(int top, QObject* parent) : QValidator(parent), top_(top) {}
    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Acceptable;
        if (input.size() > 4)
            return Invalid;
        for (QChar ch : input)
            if (ch < u'0' || ch > u'9')
                return Invalid;
        return input.toInt() <= top_ ? Acceptable : Invalid;
    }

  private:
    int top_;
};

constexpr SettingRange kAnyNumber{std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max()};

// A millisecond number is shown in seconds, with the decimals its step needs.
bool inSeconds(const SettingWidget& w) {
    return w.unit == SettingUnit::Milliseconds;
}
int decimalsOf(int32_t stepMs) {
    int decimals = 0;
    for (int32_t unit = 1000; decimals < 3 && stepMs % unit != 0; unit /= 10)
        ++decimals;
    return decimals;
}

QString boxText(const SettingRow& row, double value) {
    if (row.decimal())
        return QString::fromLatin1(convert::floatText(static_cast<float>(value)));
    return QString::fromLatin1(
        convert::intText(static_cast<int64_t>(value) - row.widget().shownLess));
}

QLineEdit* makeBox(QWidget* parent, const SettingRow& row, SettingBinding& binding) {
    auto* edit = new QLineEdit(parent);
    if (row.decimal()) {
        auto* decimal = new QDoubleValidator(edit);
        decimal->setNotation(QDoubleValidator::StandardNotation);
        QLocale plain = QLocale::c();
        plain.setNumberOptions(QLocale::RejectGroupSeparator);
        decimal->setLocale(plain);
        edit->setValidator(decimal);
    } else if (const std::optional<SettingRange> range = row.range()) {
        // A count the board has room for (19 contestants, 15 judges) refuses anything beyond
        // as it is typed.
        edit->setValidator(new CountValidator(range->high - row.widget().shownLess, edit));
    } else {
        edit->setValidator(new QIntValidator(edit));
    }
    QObject::connect(edit, &QLineEdit::textChanged, edit, [row, &binding](const QString& text) {
        const QByteArray typed = text.toLatin1();
        binding.store(row, row.decimal() ? double{convert::toFloat(typed)}
                                         : static_cast<double>(convert::toInt(typed)) +
                                               row.widget().shownLess);
    });
    return edit;
}

QCheckBox* makeSwitch(QWidget* parent, const SettingRow& row, SettingBinding& binding) {
    auto* box = new QCheckBox(parent);
    showText(box, kRowsContext, row.widget().caption);
    QObject::connect(box, &QCheckBox::clicked, box,
                     [row, &binding](bool checked) { binding.store(row, checked ? 1 : 0); });
    return box;
}

QWidget* makeNumber(QWidget* parent, const SettingRow& row, SettingBinding& binding) {
    const SettingWidget& w = row.widget();
    const SettingRange range = row.range().value_or(kAnyNumber);
    QAbstractSpinBox* spin = nullptr;
    if (inSeconds(w)) {
        auto* seconds = new QDoubleSpinBox(parent);
        seconds->setDecimals(decimalsOf(w.step));
        seconds->setRange(range.low / 1000.0, range.high / 1000.0);
        seconds->setSingleStep(w.step / 1000.0);
        QObject::connect(seconds, &QDoubleSpinBox::valueChanged, seconds,
                         [row, &binding](double shown) {
                             binding.store(row, static_cast<double>(std::lround(shown * 1000)));
                         });
        spin = seconds;
    } else {
        auto* whole = new QSpinBox(parent);
        whole->setRange(range.low, range.high);
        whole->setSingleStep(w.step);
        QObject::connect(whole, &QSpinBox::valueChanged, whole,
                         [row, &binding](int value) { binding.store(row, value); });
        spin = whole;
    }
    if (w.unit != SettingUnit::None)
        showText(spin, kRowsContext, QT_TRANSLATE_NOOP("SettingRows", " 秒"));
    if (w.lowestText)
        showLowestText(spin, kRowsContext, w.lowestText);
    // A typed value counts once it is complete, not at every key.
    spin->setKeyboardTracking(false);
    return spin;
}

QComboBox* makeChoice(QWidget* parent, const SettingRow& row, SettingBinding& binding) {
    auto* list = new QComboBox(parent);
    QList<const char*> choices;
    for (const char* choice : row.widget().choices) {
        list->addItem(QString::fromUtf8(choice));
        choices << choice;
    }
    // The languages are each named in their own language, whatever the board speaks.
    if (row.widget().choices.data() != std::data(kLanguageChoices))
        showItems(list, kRowsContext, choices);
    const int32_t low = row.range().value_or(SettingRange{0, 0}).low;
    // A choice from the list, not the list shown again.
    QObject::connect(list, &QComboBox::activated, list,
                     [row, &binding, low](int index) { binding.store(row, low + index); });
    return list;
}

// A time in seconds, as the clock shows it ("5:00").
QString durationText(double seconds) {
    return QString::fromLatin1(clockText(static_cast<int64_t>(seconds) * 1000));
}

// Taken once typed (Enter or leaving the box) and checked as the clock's durations are; a time
// refused says why beside the box and shows the value stored again. A row whose range starts
// at 0 takes a time of zero ("0", "0:00") as none.
QLineEdit* makeDuration(QWidget* parent, const SettingRow& row, SettingBinding& binding) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(12);
    const bool zeroIsNone = row.range() && row.range()->low == 0;
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, row, &binding, zeroIsNone] {
        const QByteArray typed = edit->text().trimmed().toUtf8();
        const bool zero = !typed.isEmpty() && typed.count('0') + typed.count(':') == typed.size();
        const std::variant<int64_t, QString> parsed =
            zeroIsNone && zero ? std::variant<int64_t, QString>(int64_t{0})
                               : parseClockDuration(typed);
        if (const auto* why = std::get_if<QString>(&parsed)) {
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), *why, edit);
            edit->setToolTip(*why);
        } else {
            edit->setToolTip(QString());
            binding.store(row, static_cast<double>(std::get<int64_t>(parsed) / 1000));
        }
        edit->setText(durationText(binding.value(row)));
    });
    return edit;
}

} // namespace

const SettingWidget& SettingRow::widget() const {
    return std::visit([](auto row) -> const SettingWidget& { return row->widget; }, row_);
}

std::optional<SettingRange> SettingRow::range() const {
    return std::visit([](auto row) { return row->clamp; }, row_);
}

const char* SettingRow::fallback() const {
    return std::visit([](auto row) { return row->fallback; }, row_);
}

SettingKey SettingRow::key() const {
    return std::visit(Overloaded{[](const CompetitionSetting* row) { return row->key(); },
                                 [](const BoardSetting* row) { return row->settingKey(); }},
                      row_);
}

const char* SettingRow::page() const {
    return std::visit([](auto row) { return row->page; }, row_);
}

bool SettingRow::decimal() const {
    const CompetitionSetting* row = competition();
    return row && std::holds_alternative<CompetitionSetting::FloatField>(row->field);
}

const CompetitionSetting* SettingRow::competition() const {
    const auto* row = std::get_if<const CompetitionSetting*>(&row_);
    return row ? *row : nullptr;
}

const BoardSetting* SettingRow::board() const {
    const auto* row = std::get_if<const BoardSetting*>(&row_);
    return row ? *row : nullptr;
}

QList<SettingRow> settingRowsIn(SettingWindow window) {
    QList<SettingRow> rows;
    for (const CompetitionSetting& row : kCompetitionSettings)
        if (row.widget.window == window)
            rows.append(row);
    for (const BoardSetting& row : kBoardSettings)
        if (row.widget.window == window)
            rows.append(row);
    return rows;
}

double SettingBinding::value(const SettingRow& row) const {
    if (const BoardSetting* board = row.board())
        return engine_.boardValue(board->name);
    return std::visit(
        [this](auto field) { return static_cast<double>(engine_.storedSettings().*field); },
        row.competition()->field);
}

void SettingBinding::store(const SettingRow& row, double value) {
    if (const BoardSetting* board = row.board()) {
        engine_.storeBoardValue(board->name, static_cast<int32_t>(value));
        return;
    }
    // Over the settings as stored now: what another window stored meanwhile (the terminals
    // window's settings, an imported list's count) stays.
    CompetitionSettings typed = engine_.storedSettings();
    std::visit(
        Overloaded{[&](CompetitionSetting::IntField f) { typed.*f = static_cast<int32_t>(value); },
                   [&](CompetitionSetting::FloatField f) { typed.*f = static_cast<float>(value); }},
        row.competition()->field);
    engine_.storeSettings(typed);
}

QWidget* makeSettingWidget(QWidget* parent, const SettingRow& row, SettingBinding& binding,
                           QLabel** caption) {
    const SettingWidget& w = row.widget();
    QWidget* widget = nullptr;
    switch (w.kind) {
    case Kind::None:
        return nullptr;
    case Kind::Box:
        widget = makeBox(parent, row, binding);
        break;
    case Kind::Switch:
        widget = makeSwitch(parent, row, binding);
        break;
    case Kind::Number:
        widget = makeNumber(parent, row, binding);
        break;
    case Kind::Choice:
        widget = makeChoice(parent, row, binding);
        break;
    case Kind::Duration:
        widget = makeDuration(parent, row, binding);
        break;
    }
    widget->setObjectName(QString::fromUtf8(w.name));
    showSetting(widget, row, binding);
    if (caption)
        *caption = nullptr;
    if (w.kind != Kind::Switch && w.caption && caption) {
        *caption = new QLabel(parent);
        showText(*caption, kRowsContext, w.caption);
        (*caption)->setBuddy(widget);
    }
    return widget;
}

void showSetting(QWidget* widget, const SettingRow& row, const SettingBinding& binding) {
    const double value = binding.value(row);
    const QSignalBlocker quiet(widget);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(row.widget().kind == Kind::Duration ? durationText(value)
                                                          : boxText(row, value));
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
        box->setChecked(value == 1);
    else if (auto* seconds = qobject_cast<QDoubleSpinBox*>(widget))
        seconds->setValue(value / 1000.0);
    else if (auto* whole = qobject_cast<QSpinBox*>(widget))
        whole->setValue(static_cast<int>(value));
    else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        // Stored as typed, taken as the nearer end wherever it is used.
        const SettingRange range = row.range().value_or(SettingRange{0, 0});
        list->setCurrentIndex(std::clamp(static_cast<int32_t>(value), range.low, range.high) -
                              range.low);
    }
}

} // namespace sb
