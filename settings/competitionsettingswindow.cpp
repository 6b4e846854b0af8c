/*
 * Edits the competition's parameters: four number boxes and eight switches, each tied to one field
 * of the shared settings and one key of the settings store. An edit changes the field first and
 * then writes the key, so both follow every keystroke or click. The board's layout waits until the
 * window closes. A separate button resets the answers and tells the terminals straight away.
 */
#include "competitionsettingswindow.h"

#include "board/mainwindow.h"
#include "core/convert.h"
#include "formatsettingswindow.h"
#include "link/handlers.h"
#include "link/messages.h"
#include "placement.h"

#include <QCheckBox>
#include <QCursor>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    // Answers only Acceptable or Invalid, never Intermediate, so whatever the box shows is already
    // a usable count and no correction is needed on leaving it.
    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Acceptable;
        // Checked before the conversion: four digits reach 9999 at most, so toInt cannot overflow.
        if (input.size() > 4)
            return Invalid;
        for (QChar ch : input)
            if (ch < u'0' || ch > u'9')
                return Invalid;
        // With a top of 15, "1" and then "15" pass, while a 6 typed after the 1 is refused and the
        // box keeps "1".
        return input.toInt() <= top_ ? Acceptable : Invalid;
    }

  private:
    int top_;
};

} // namespace

CompetitionSettingsWindow::CompetitionSettingsWindow(MainWindow& main)
    : ToolWindow(&main), main_(main), state_(main.board().state), board_(main.board()) {
    setObjectName(QStringLiteral("CompetitionSettingsWindow"));
    setWindowTitle(QString());
    setFixedSize(kSize);
    // The handlers below hold on to these two references after the constructor has returned, so
    // the board must outlive the window.
    CompetitionSettings& s = state_.settings;
    SettingsStore& store = board_.store;

    QLineEdit* maxMark = addEdit("编辑框4", "最高分值", {27, 38, 81, 40}, {113, 43, 88, 32});
    QLineEdit* teams = addEdit("编辑框1", "参赛队伍数量", {24, 71, 96, 40}, {114, 77, 84, 32});
    QLineEdit* judges = addEdit("编辑框2", "评委数量", {25, 103, 96, 40}, {114, 111, 84, 32});
    QLineEdit* weight =
        addEdit("编辑框3", "观众支持评分权重", {16, 141, 96, 40}, {114, 144, 84, 32});

    // The board holds 19 contestants and 15 judges; anything beyond is refused as typed.
    teams->setValidator(new CountValidator(kBoardSize - 1, teams));
    judges->setValidator(new CountValidator(kMaxJudges, judges));
    maxMark->setValidator(new QIntValidator(maxMark));
    auto* decimal = new QDoubleValidator(weight);
    decimal->setNotation(QDoubleValidator::StandardNotation);
    // The C locale makes the decimal sign a point whatever the system's language, and rejecting
    // group separators keeps a comma from being taken for a thousands mark.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    decimal->setLocale(plain);
    weight->setValidator(decimal);

    // The box shows teams; the file and the state hold the row count, teams + 1.
    teams->setText(shown(convert::intText(int64_t{s.teamCount} - 1)));
    // The boxes are filled before their handlers are connected; the other way round, merely
    // opening the window would write the settings.
    judges->setText(shown(convert::intText(s.judgeCount)));
    weight->setText(shown(convert::floatText(s.supportWeight)));
    maxMark->setText(shown(convert::intText(s.maxMark)));

    // Runs at each keystroke: typing 12 stores 2 rows for the "1" and then 13 for the "12". The
    // added row must match the one taken off when the box was filled.
    connect(teams, &QLineEdit::textChanged, this, [this, &s, &store](const QString& text) {
        s.teamCount = convert::toInt(text.toLatin1()) + 1;
        EventScope event(board_);
        store.write(keys::teamCount(), convert::intText(s.teamCount));
    });
    connect(judges, &QLineEdit::textChanged, this, [this, &s, &store](const QString& text) {
        s.judgeCount = convert::toInt(text.toLatin1());
        EventScope event(board_);
        store.write(keys::judgeCount(), convert::intText(s.judgeCount));
    });
    // textChanged also reports text the validator regards as unfinished, such as an emptied box,
    // so that is converted and stored as well.
    connect(weight, &QLineEdit::textChanged, this, [this, &s, &store](const QString& text) {
        s.supportWeight = convert::toFloat(text.toLatin1());
        EventScope event(board_);
        store.write(keys::supportWeight(), convert::floatText(s.supportWeight));
    });
    connect(maxMark, &QLineEdit::textChanged, this, [this, &s, &store](const QString& text) {
        s.maxMark = convert::toInt(text.toLatin1());
        EventScope event(board_);
        store.write(keys::maxMark(), convert::intText(s.maxMark));
    });

    // Each switch is handed its field by reference and its key as a function; the two must belong
    // together, or a click would change one setting and store another.
    addSwitch("选择框7", "是否显示参赛单位", {248, 28, 128, 24}, s.showUnit, &keys::showUnit);
    addSwitch("选择框1", "显示得分", {248, 47, 128, 24}, s.showScore, &keys::showScore);
    addSwitch("选择框2", "显示排名", {248, 71, 128, 24}, s.showRank, &keys::showRank);
    addSwitch("选择框3", "去掉一个最高分", {248, 95, 128, 24}, s.dropHighest, &keys::dropHighest);
    addSwitch("选择框4", "去掉一个最低分", {248, 116, 128, 24}, s.dropLowest, &keys::dropLowest);
    addSwitch("选择框5", "是否显示观众支持", {248, 138, 128, 24}, s.showSupport,
              &keys::showSupport);
    addSwitch("选择框6", "是否观众支持计入评分", {248, 161, 152, 24}, s.supportCounts,
              &keys::supportCounts);
    addSwitch("选择框8", "是否显示平均分", {248, 183, 152, 24}, s.showAverage, &keys::showAverage);

    auto* initialise = new QPushButton(QString::fromUtf8("答题初始化"), this);
    initialise->setObjectName(QStringLiteral("按钮1"));
    initialise->setGeometry(40, 192, 184, 32);
    connect(initialise, &QPushButton::clicked, this, &CompetitionSettingsWindow::initialiseAnswers);

    // Level with the format panel, beside it on the side facing the middle of the board.
    const QRect anchor = main_.formatWindow() ? main_.formatWindow()->geometry()
                                              : QRect(QCursor::pos(), QSize(0, 0));
    // The pointer's position is measured from the main window's left edge, which lets besideLeft
    // compare it with that window's width. Without a format panel, an empty rectangle at the
    // pointer serves as the anchor.
    const int left = besideLeft(QCursor::pos().x() - main_.x(), main_.width(), anchor, width());
    setGeometry({keepOnScreen({left, anchor.top()}, kSize, cursorScreen()), kSize});
}

// The label and the box are children of the window, which deletes them. The caller adds the
// validator, the text and the handler, in that order.
QLineEdit* CompetitionSettingsWindow::addEdit(const char* name, const char* caption,
                                              QRect labelRect, QRect editRect) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setGeometry(labelRect);
    label->setWordWrap(true);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(editRect);
    label->setBuddy(edit);
    return edit;
}

// The reference to value is kept for as long as the box exists, so it must point at lasting state
// and not at a local.
void CompetitionSettingsWindow::addSwitch(const char* name, const char* caption, QRect rect,
                                          int32_t& value, SettingKey (*key)()) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), this);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(rect);
    box->setChecked(isOn(value));
    // clicked is sent for the user's action and not for setChecked, so showing the current state
    // writes nothing. The field becomes exactly 1 or 0.
    connect(box, &QCheckBox::clicked, this, [this, &value, key](bool checked) {
        value = checked ? 1 : 0;
        EventScope event(board_);
        board_.store.write(key(), convert::intText(value));
    });
}

// The reset comes first so that the recomputation and the redrawn board start from cleared
// answers; the terminals are told after that. They receive the row count less one, 19 for 20 rows,
// since one row is not a contestant.
void CompetitionSettingsWindow::initialiseAnswers() {
    EventScope event(board_);
    resetAnswers(board_);
    board_.recompute();
    board_.refreshBoard();
    board_.sendToTerminals(msg::contestantUpdate(state_.rows() - 1, state_.contestantSummary));
    board_.refreshBoard();
}

// Nothing is saved here, because the handlers have stored each value as it was entered.
void CompetitionSettingsWindow::closing() {
    // The parameters typed here shape the board only now, all at once.
    main_.layoutBoard();
    state_.settingsWindowOpen = 0;
}

} // namespace sb
