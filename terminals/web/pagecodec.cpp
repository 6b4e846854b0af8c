#include "pagecodec.h"

#include "contest/criteria.h"
#include "contest/deductions.h"
#include "contest/scoring.h"
#include "core/competitionsettings.h"
#include "core/convert.h"
#include "terminals/hallnet/messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace sb {
namespace {

// Checked by hand, not by a pattern: a pad's mark is on the path to its confirmation, and
// two pattern matches took a tenth of the board's own time there.
bool asciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The alphabet of command ids: [A-Za-z0-9_-].
bool idCharacter(char16_t c) {
    return asciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
           c == u'-';
}

// 8 to 64 of them, the whole text.
bool validId(const QString& id) {
    return id.size() >= 8 && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](QChar c) { return idCharacter(c.unicode()); });
}

// A mark or a dropped mark as typed: ASCII digits with at most two decimals, no leading zero
// ("0", "9.5", "100.25"; not "09", "9.", ".5" or "10000").
bool wellFormedMark(const QString& mark) {
    const qsizetype point = mark.indexOf(u'.');
    const qsizetype whole = point < 0 ? mark.size() : point;
    const qsizetype decimals = point < 0 ? 0 : mark.size() - point - 1;
    if (whole < 1 || whole > 4 || (whole > 1 && mark[0] == u'0') ||
        (point >= 0 && (decimals < 1 || decimals > 2)))
        return false;
    return std::all_of(mark.begin(), mark.end(), [&, i = qsizetype(0)](QChar c) mutable {
        return i++ == point || asciiDigit(c);
    });
}

// A message's fields, read once.
struct Fields {
    QByteArray id;
    int number = -1; // "n": a whole number on the board, -1 when it is not one
    QString mark;
    QString kind;
    int maxMark = 0;
    int mode = -1;  // "mode": an AudienceStandings, -1 when it is not one
    QString amount; // "amount" as typed, or a JSON number's digits
    QString reason;
    QJsonValue values; // "values": a judge's values on the scoring sheet
    QString clockDo;   // "do": what the host does to the clock
    QString duration;  // "dur": the clock's duration as typed
};

// What a row makes of the fields: the command, or why it is refused.
using Made = std::variant<PageCommand, QString>;

Made vote(const Fields& f) {
    if (f.number < 0)
        return QStringLiteral("消息格式错误");
    // Recorded as the datagram it stands for, but confirmed to its page alone: a UDP terminal's
    // vote confirmation is a broadcast, and a hall of phones voting would flood the hall's
    // network with answers nobody waits for.
    return PageCommand{{}, false, Vote{}, msg::vote(f.id), f.number};
}

Made mark(const Fields& f) {
    if (f.number < 0 || !wellFormedMark(f.mark))
        return QStringLiteral("分数必须是数字");
    if (f.maxMark > 0 && f.mark.toDouble() > f.maxMark)
        return QStringLiteral("分数超出范围 (0–%1)").arg(f.maxMark);
    return PageCommand{{}, false, JudgeMark{{}, f.mark.toLatin1(), 0}, {}, f.number};
}

// A judge's whole sheet in one submit: one value per criterion, each a mark as typed. Whether
// they fit the sheet (highest marks, steps, none missing) is checked where they are applied.
Made sheet(const Fields& f) {
    if (f.number < 0 || !f.values.isArray())
        return QStringLiteral("消息格式错误");
    const QJsonArray given = f.values.toArray();
    if (given.isEmpty() || given.size() > kMaxCriteria)
        return QStringLiteral("评分项数目不对");
    QList<QByteArray> values;
    for (const QJsonValue& v : given) {
        const QString value = v.toString();
        // Empty is a missing value, refused with its criterion named once the sheet is known.
        if (!v.isString() || (!value.isEmpty() && !wellFormedMark(value)))
            return QStringLiteral("第%1项分数必须是数字").arg(values.size() + 1);
        values.append(value.toLatin1());
    }
    return PageCommand{{}, false, JudgeMark{{}, {}, 0, values}, {}, f.number};
}

Made select(const Fields& f) {
    if (f.number < 1)
        return QStringLiteral("没有这位选手");
    return PageCommand{{}, false, SelectContestant{f.number}, msg::select(f.number), -1};
}

Made drop(const Fields& f) {
    const bool highest = f.kind == QLatin1String("highest");
    if ((!highest && f.kind != QLatin1String("lowest")) || !wellFormedMark(f.mark))
        return QStringLiteral("消息格式错误");
    const DropKind kind = highest ? DropKind::Highest : DropKind::Lowest;
    return PageCommand{{},
                       false,
                       DropMark{kind, saturatedFloat(f.mark.toDouble())},
                       msg::drop(highest, f.mark.toLatin1()),
                       f.number};
}

Made compute(const Fields&) {
    return PageCommand{{}, false, Compute{}, msg::compute(), -1};
}

Made initialise(const Fields&) {
    return PageCommand{{}, false, Initialise{}, msg::initialise(), -1};
}

Made standings(const Fields& f) {
    if (f.mode < 0)
        return QStringLiteral("消息格式错误");
    // No datagram means this: the record keeps the setting's change, and the console as its
    // source.
    return PageCommand{{}, false, SetAudienceStandings{f.mode}, {}, -1};
}

Made deduct(const Fields& f) {
    if (f.number < 1)
        return QStringLiteral("没有这位选手");
    const auto amount = readDeductionAmount(f.amount);
    if (const QString* why = std::get_if<QString>(&amount))
        return *why;
    const auto reason = readDeductionReason(f.reason);
    if (const QString* why = std::get_if<QString>(&reason))
        return *why;
    // No datagram means this: the record names the deduction itself.
    return PageCommand{{},
                       false,
                       Deduct{f.number, std::get<double>(amount), std::get<QByteArray>(reason)},
                       {},
                       -1};
}

// The host's clock buttons. A set takes the duration as typed; the others take none. No
// datagram means this: the record keeps the clock's command itself.
Made clock(const Fields& f) {
    static constexpr std::pair<QLatin1StringView, ClockAction> kActions[] = {
        {QLatin1StringView("set"), ClockAction::Set},
        {QLatin1StringView("start"), ClockAction::Start},
        {QLatin1StringView("pause"), ClockAction::Pause},
        {QLatin1StringView("resume"), ClockAction::Resume},
        {QLatin1StringView("reset"), ClockAction::Reset},
    };
    const auto known = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&](const auto& a) { return f.clockDo == a.first; });
    if (known == std::end(kActions))
        return QStringLiteral("消息格式错误");
    ClockCommand command{known->second, 0};
    if (command.action == ClockAction::Set) {
        const auto duration = parseClockDuration(f.duration.toUtf8());
        if (const QString* why = std::get_if<QString>(&duration))
            return *why;
        command.durationMs = std::get<int64_t>(duration);
    }
    return PageCommand{{}, false, command, {}, -1};
}

// Every command a page can send: one row each.
struct Row {
    PageRole role;
    QLatin1StringView type;
    Made (*make)(const Fields&);
};
constexpr Row kRows[] = {
    {PageRole::Audience, QLatin1StringView("vote"), vote},
    {PageRole::Judge, QLatin1StringView("mark"), mark},
    {PageRole::Judge, QLatin1StringView("sheet"), sheet},
    {PageRole::Host, QLatin1StringView("select"), select},
    {PageRole::Host, QLatin1StringView("drop"), drop},
    {PageRole::Host, QLatin1StringView("compute"), compute},
    {PageRole::Host, QLatin1StringView("initialise"), initialise},
    {PageRole::Host, QLatin1StringView("standings"), standings},
    {PageRole::Host, QLatin1StringView("deduct"), deduct},
    {PageRole::Host, QLatin1StringView("clock"), clock},
};

int boardNumber(const QJsonValue& n) {
    const double v = n.toDouble(-1);
    return n.isDouble() && v == std::floor(v) && v >= 0 && v <= kBoardSize ? int(v) : -1;
}

int standingsMode(const QJsonValue& mode) {
    const double v = mode.toDouble(-1);
    const bool known = v == double(AudienceStandings::Off) ||
                       v == double(AudienceStandings::AfterEachCompute) ||
                       v == double(AudienceStandings::AtRoundEnd);
    return mode.isDouble() && known ? int(v) : -1;
}

// An amount sent as text is read as typed; a number as its shortest digits, so "-1" and 1e400
// are refused as the same typed text would be.
QString amountOf(const QJsonValue& amount) {
    if (amount.isDouble())
        return QString::number(amount.toDouble(), 'g', 17);
    return amount.toString();
}

} // namespace

PageMessage decodePageMessage(PageRole role, QByteArrayView utf8, int maxMark) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8.toByteArray(), &error);
    const QJsonObject o = document.object();
    const QString type = o.value(QStringLiteral("t")).toString();
    if (document.isNull() || !document.isObject() || type.isEmpty())
        return PageRefusal{{}, QStringLiteral("消息格式错误")};
    if (type == QLatin1String("ping"))
        return PagePing{};
    if (type == QLatin1String("time")) {
        // Any page may ask, as often as its budget allows; the time it sent is only echoed.
        const QJsonValue pageMs = o.value(QStringLiteral("c"));
        if (!pageMs.isDouble() || !std::isfinite(pageMs.toDouble()))
            return PageRefusal{{}, QStringLiteral("消息格式错误")};
        return PageTimeRequest{pageMs.toDouble()};
    }
    const QString id = o.value(QStringLiteral("id")).toString();
    if (!validId(id))
        return PageRefusal{{}, QStringLiteral("命令缺少编号")};
    const Fields fields{id.toLatin1(),
                        boardNumber(o.value(QStringLiteral("n"))),
                        o.value(QStringLiteral("mark")).toString(),
                        o.value(QStringLiteral("kind")).toString(),
                        maxMark,
                        standingsMode(o.value(QStringLiteral("mode"))),
                        amountOf(o.value(QStringLiteral("amount"))),
                        o.value(QStringLiteral("reason")).toString(),
                        o.value(QStringLiteral("values")),
                        o.value(QStringLiteral("do")).toString(),
                        o.value(QStringLiteral("dur")).toString()};
    for (const Row& row : kRows) {
        if (row.role != role || type != row.type)
            continue;
        Made made = row.make(fields);
        if (const QString* reason = std::get_if<QString>(&made))
            return PageRefusal{fields.id, *reason};
        auto& command = std::get<PageCommand>(made);
        command.id = fields.id;
        command.repeat = o.value(QStringLiteral("resend")).toBool();
        return command;
    }
    return PageRefusal{fields.id, QStringLiteral("未知命令")};
}

QString compactJson(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QByteArray confirmedText(const QByteArray& id) {
    // A valid id has nothing to escape; anything else takes the long way.
    const bool plain = std::all_of(id.begin(), id.end(),
                                   [](char c) { return idCharacter(static_cast<uchar>(c)); });
    if (!plain)
        return compactJson({{QStringLiteral("t"), QStringLiteral("confirmed")},
                            {QStringLiteral("id"), QString::fromLatin1(id)}})
            .toUtf8();
    return "{\"id\":\"" + id + "\",\"t\":\"confirmed\"}";
}

QByteArray timeAnswerText(double pageMs, int64_t boardMs) {
    return compactJson({{QStringLiteral("t"), QStringLiteral("time")},
                        {QStringLiteral("c"), pageMs},
                        {QStringLiteral("b"), qint64(boardMs)}})
        .toUtf8();
}

QString refusedText(const QByteArray& id, const QString& reason) {
    return compactJson({{QStringLiteral("t"), QStringLiteral("refused")},
                        {QStringLiteral("id"), QString::fromLatin1(id)},
                        {QStringLiteral("reason"), reason}});
}

} // namespace sb
