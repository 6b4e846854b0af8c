#include "closeddeductions.h"

#include "contest/deductions.h"
#include "core/boardsettings.h"
#include "core/settingkeys.h"

namespace sb {

void addClosedDeductions(QList<RoundResult>& rounds,
                         const QList<RecordedChange>& changesNewestFirst) {
    const SettingKey key = keys::deductions();
    for (RoundResult& round : rounds) {
        // The round's initialisation: the oldest change of kind initialise in the round. The
        // round in progress has none, and its own 扣分 already.
        const RecordedChange* closing = nullptr;
        for (const RecordedChange& c : changesNewestFirst)
            if (c.round == round.round && c.kind == QLatin1String("initialise"))
                closing = &c;
        if (!closing)
            continue;
        for (const KeyEffect& e : closing->effects) {
            if (e.section != key.section || e.name != key.name || !e.before)
                continue;
            const QList<Deduction> taken = readDeductions(*e.before);
            for (ContestantResult& c : round.contestants)
                if (const double total = deductedFrom(taken, c.number); total > 0)
                    c.deducted = deductionAmountText(total);
        }
    }
}

} // namespace sb
