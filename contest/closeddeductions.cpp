#include "closeddeductions.h"

#include "contest/deductions.h"
#include "core/boardsettings.h"
#include "core/settingkeys.h"

namespace sb {

void addClosedDeductions(QList<RoundResult>& rounds,
                         const QList<RecordedChange>& changesNewestFirst) {
    const SettingKey key = keys::deductions();
    for (RoundResult& round : rounds) {
        // The round in progress has no initialisation, and its own 扣分 already.
        const RecordedChange* closing = closingChange(changesNewestFirst, round.round);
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
