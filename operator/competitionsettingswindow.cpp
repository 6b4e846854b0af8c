#include "competitionsettingswindow.h"

#include "core/convert.h"
#include "formatsettingswindow.h"
#include "operatordesk.h"
#include "placement.h"

#include <QCheckBox>
#include <QCursor>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <type_traits>

namespace sb {
namespace {

constexpr QSize kSize(404, 232);

QString shown(const QByteArray& text) {
    return QString::fromLatin1(text);
}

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

} // namespace

CompetitionSettingsWindow::CompetitionSettingsWindow(OperatorDesk& desk)
    : ToolWindow(&desk.main()), desk_(desk), typed_(desk.engine().storedSettings()) {
    setObjectName(QStringLiteral("CompetitionSettingsWindow"));
    setWindowTitle(QString());
    setFixedSize(kSize);
    addEdit("编辑框4", "最高分值", {27, 38, 81, 40}, {113, 43, 88, 32});
    addEdit("编辑框1", "参赛队伍数量", {24, 71, 96, 40}, {114, 77, 84, 32});
    addEdit("编辑框2", "评委数量", {25, 103, 96, 40}, {114, 111, 84, 32});
    addEdit("编辑框3", "观众支持评分权重", {16, 141, 96, 40}, {114, 144, 84, 32});

    addSwitch("选择框7", "是否显示参赛单位", {248, 28, 128, 24});
    addSwitch("选择框1", "显示得分", {248, 47, 128, 24});
    addSwitch("选择框2", "显示排名", {248, 71, 128, 24});
    addSwitch("选择框3", "去掉一个最高分", {248, 95, 128, 24});
    addSwitch("选择框4", "去掉一个最低分", {248, 116, 128, 24});
    addSwitch("选择框5", "是否显示观众支持", {248, 138, 128, 24});
    addSwitch("选择框6", "是否观众支持计入评分", {248, 161, 152, 24});
    addSwitch("选择框8", "是否显示平均分", {248, 183, 152, 24});

    // Each setting's widget shows it as stored and stores what is typed at once, over the
    // settings as stored then: what another window stored meanwhile (the terminals window's
    // settings, an imported list's count) stays.
    for (const CompetitionSetting& row : kCompetitionSettings) {
        if (!row.widget.name)
            continue; // edited in another window; a null name would match any widget
        const QString name = QString::fromUtf8(row.widget.name);
        if (auto* box = findChild<QCheckBox*>(name))
            bindSwitch(box, row);
        else if (auto* edit = findChild<QLineEdit*>(name))
            bindEdit(edit, row);
    }

    auto* initialise = new QPushButton(QString::fromUtf8("答题初始化"), this);
    initialise->setObjectName(QStringLiteral("按钮1"));
    initialise->setGeometry(40, 192, 184, 32);
    connect(initialise, &QPushButton::clicked, this, &CompetitionSettingsWindow::initialiseAnswers);

    // Level with the format panel, beside it on the side facing the middle of the board.
    const QWidget& main = desk_.main();
    const QRect anchor = desk_.formatWindow() ? desk_.formatWindow()->geometry()
                                              : QRect(QCursor::pos(), QSize(0, 0));
    const int left = besideLeft(QCursor::pos().x() - main.x(), main.width(), anchor, width());
    setGeometry({keepOnScreen({left, anchor.top()}, kSize, cursorScreen()), kSize});
}

void CompetitionSettingsWindow::addEdit(const char* name, const char* caption, QRect labelRect,
                                        QRect editRect) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setGeometry(labelRect);
    label->setWordWrap(true);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(editRect);
    label->setBuddy(edit);
}

void CompetitionSettingsWindow::addSwitch(const char* name, const char* caption, QRect rect) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), this);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(rect);
}

void CompetitionSettingsWindow::bindEdit(QLineEdit* edit, const CompetitionSetting& row) {
    std::visit(
        [this, edit, &row](auto field) {
            if constexpr (std::is_same_v<decltype(field), CompetitionSetting::IntField>) {
                // A count the board has room for (19 contestants, 15 judges) refuses anything
                // beyond as it is typed.
                const int32_t less = row.widget.shownLess;
                if (row.clamp)
                    edit->setValidator(new CountValidator(row.clamp->high - less, edit));
                else
                    edit->setValidator(new QIntValidator(edit));
                edit->setText(shown(convert::intText(int64_t{typed_.*field} - less)));
                connect(edit, &QLineEdit::textChanged, this,
                        [this, field, less](const QString& text) {
                            typed_ = desk_.engine().storedSettings();
                            typed_.*field = convert::toInt(text.toLatin1()) + less;
                            desk_.engine().storeSettings(typed_);
                        });
            } else {
                auto* decimal = new QDoubleValidator(edit);
                decimal->setNotation(QDoubleValidator::StandardNotation);
                QLocale plain = QLocale::c();
                plain.setNumberOptions(QLocale::RejectGroupSeparator);
                decimal->setLocale(plain);
                edit->setValidator(decimal);
                edit->setText(shown(convert::floatText(typed_.*field)));
                connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
                    typed_ = desk_.engine().storedSettings();
                    typed_.*field = convert::toFloat(text.toLatin1());
                    desk_.engine().storeSettings(typed_);
                });
            }
        },
        row.field);
}

void CompetitionSettingsWindow::bindSwitch(QCheckBox* box, const CompetitionSetting& row) {
    const auto field = std::get<CompetitionSetting::IntField>(row.field);
    box->setChecked(isOn(typed_.*field));
    connect(box, &QCheckBox::clicked, this, [this, field](bool checked) {
        typed_ = desk_.engine().storedSettings();
        typed_.*field = checked ? 1 : 0;
        desk_.engine().storeSettings(typed_);
    });
}

void CompetitionSettingsWindow::initialiseAnswers() {
    desk_.engine().initialiseAnswers();
}

void CompetitionSettingsWindow::closing() {
    // The parameters typed here shape the board only now, all at once.
    desk_.main().layoutBoard();
}

} // namespace sb
