// Any bytes as a page's message, for every role, through the page codec: it takes a command or
// refuses, never crashes; a command it takes has a well-formed id, its datagram is read by the
// UDP terminals' parser as the same command, and the answers to it are JSON that reads back. A
// judge's sheet has at most 8 values, each empty or a mark as typed; checked against a sheet,
// it is refused or totals no more than the sheet's highest mark.
#include "contest/criteria.h"
#include "contest/deductions.h"
#include "contest/scoring.h"
#include "terminals/hallnet/messages.h"
#include "terminals/udp/commandparser.h"
#include "terminals/web/pagecodec.h"

#include <QJsonDocument>
#include <cstdlib>

using namespace sb;

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool sameCommand(const Command& page, const Command& datagram, const QByteArray& id) {
    if (page.index() != datagram.index())
        return false;
    // A page's vote is answered on its page, never broadcast; its datagram names its id.
    if (const auto* vote = std::get_if<Vote>(&page))
        return !vote->echo && std::get<Vote>(datagram).echo == id;
    if (const auto* select = std::get_if<SelectContestant>(&page))
        return std::get<SelectContestant>(datagram).row == select->row;
    if (const auto* drop = std::get_if<DropMark>(&page)) {
        const auto& other = std::get<DropMark>(datagram);
        return other.kind == drop->kind && other.value == drop->value;
    }
    return true;
}

bool markAsTyped(const QByteArray& v) {
    const std::optional<int64_t> h = hundredthsOf(v);
    return h && *h < 1000000 && (v.size() == 1 || v[0] != '0' || v[1] == '.');
}

void checkSheet(const JudgeMark& mark) {
    check(mark.criteria.size() <= kMaxCriteria);
    for (const QByteArray& v : mark.criteria)
        check(v.isEmpty() || markAsTyped(v));
    const CriteriaSheet sheet{{{"a", 4000, 50, 100}, {"b", 3000, 10, 50}, {"c", 1000, 100, 350}}};
    const auto checked = checkSheetMark(sheet, mark.criteria);
    if (const auto* given = std::get_if<SheetMark>(&checked)) {
        check(given->totalHundredths >= 0 && given->totalHundredths <= sheet.highestHundredths());
        check(hundredthsOf(hundredthsText(given->totalHundredths)) == given->totalHundredths);
    }
}

void checkCommand(PageRole role, const PageCommand& c) {
    if (const auto* mark = std::get_if<JudgeMark>(&c.command); mark && !mark->criteria.isEmpty())
        checkSheet(*mark);
    check(c.id.size() >= 8 && c.id.size() <= 64);
    for (char ch : c.id)
        check((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
              ch == '_' || ch == '-');
    // A judge's mark has its datagram once its column is known; the standings' setting, a
    // deduction and the clock have none (the record names them itself); every other has it now.
    const bool noDatagram = std::holds_alternative<SetAudienceStandings>(c.command) ||
                            std::holds_alternative<Deduct>(c.command) ||
                            std::holds_alternative<ClockCommand>(c.command);
    // The clock is the host's; only a set takes a duration, one the clock can hold.
    if (const auto* clock = std::get_if<ClockCommand>(&c.command))
        check(role == PageRole::Host &&
              (clock->action == ClockAction::Set
                   ? clock->durationMs > 0 && clock->durationMs <= kClockMostMs
                   : clock->durationMs == 0));
    check((role == PageRole::Judge || noDatagram) == c.wire.isEmpty());
    // A deduction taken is one the engine takes: the same checks, whichever way it came.
    if (const auto* deduct = std::get_if<Deduct>(&c.command))
        check(role == PageRole::Host && deduct->contestant >= 1 &&
              deductionAmountRefusal(deduct->amount).isEmpty() && keepableReason(deduct->reason));
    if (!c.wire.isEmpty()) {
        const Commands read = parseCommands(msg::splitFields(c.wire));
        check(read.size() == 1 && sameCommand(c.command, read[0], c.id));
    }
    const QJsonObject back = QJsonDocument::fromJson(confirmedText(c.id)).object();
    check(back.value(QStringLiteral("id")).toString().toLatin1() == c.id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (PageRole role : {PageRole::Host, PageRole::Judge, PageRole::Audience}) {
        const PageMessage message = decodePageMessage(role, bytes, 10);
        if (const auto* command = std::get_if<PageCommand>(&message))
            checkCommand(role, *command);
        else if (const auto* time = std::get_if<PageTimeRequest>(&message))
            check(QJsonDocument::fromJson(timeAnswerText(time->pageMs, 1798000000000))
                      .object()
                      .value(QStringLiteral("c"))
                      .toDouble() == time->pageMs);
        else if (const auto* refusal = std::get_if<PageRefusal>(&message))
            check(QJsonDocument::fromJson(refusedText(refusal->id, refusal->reason).toUtf8())
                      .isObject());
    }
    return 0;
}
