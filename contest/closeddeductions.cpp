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
        const QByteArray* cleared = clearedAtClose(changesNewestFirst, round.round, key);
        if (!cleared)
            continue;
        const QList<Deduction> taken = readDeductions(*cleared);
        for (ContestantResult& c : round.contestants)
            if (const double total = deductedFrom(taken, c.number); total > 0)
                c.deducted = deductionAmountText(total);
    }
}

} // namespace sb
