#pragma once
// One accepted change to the contest as the record keeps it: who, when, what arrived, and
// each settings key it changed with the value before and after.
#include "contest/columnmap.h"
#include "contest/judgenames.h"
#include "core/settingkeys.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace sb {

struct KeyEffect {
    QByteArray section; // GBK, as in the settings file
    QByteArray name;
    std::optional<QByteArray> before; // nullopt: the key was not in the file
    std::optional<QByteArray> after;

    bool operator==(const KeyEffect&) const = default;
};

struct RecordedChange {
    qint64 id = 0;     // the record's row; 0 before it is stored
    qint64 timeMs = 0; // UTC milliseconds since 1970
    int round = 1;
    QString source;     // "10.23.0.2:23532", "operator", later a web terminal's identity
    QString kind;       // mark, vote, drop, select, compute, initialise, edit, settings, undo…
    QByteArray command; // as it arrived: the datagram's bytes (GBK), or the operator's action
    int contestant = 0; // the contestant concerned (table row), 0 for none
    QByteArray judge;   // the judge's heading for a mark, else empty
    qint64 undoes = 0;  // the change this one undoes, 0 for none
    QList<KeyEffect> effects;
    QByteArray clientId; // the id a browser terminal gave the command, else empty
    int column = 0;      // the board column a mark went to, 0 for none

    bool operator==(const RecordedChange&) const = default;
};

// Whether a change can be taken back on its own: what a terminal sent about one contestant,
// points taken off ("deduct"), and a block pasted or a list imported by the operator (with the
// round's entries it cleared).
inline bool undoableKind(const QString& kind) {
    return kind == QLatin1String("mark") || kind == QLatin1String("vote") ||
           kind == QLatin1String("drop") || kind == QLatin1String("paste") ||
           kind == QLatin1String("import") || kind == QLatin1String("deduct");
}

// The change that closed a round: its initialisation, the oldest change of kind initialise in
// the round, from the record's changes newest first. Null for a round not closed (the round in
// progress). What a closed round's results lack (the values on the sheet, the points taken
// off) is in its effects: the initialisation cleared them and keeps what it cleared.
inline const RecordedChange* closingChange(const QList<RecordedChange>& changesNewestFirst,
                                           int round) {
    const RecordedChange* closing = nullptr;
    for (const RecordedChange& c : changesNewestFirst)
        if (c.round == round && c.kind == QLatin1String("initialise"))
            closing = &c;
    return closing;
}

// What the initialisation that closed the round cleared of a key (its value before), or null
// for a round not closed or a key its initialisation did not clear.
inline const QByteArray* clearedAtClose(const QList<RecordedChange>& changesNewestFirst, int round,
                                        const SettingKey& key) {
    const RecordedChange* closing = closingChange(changesNewestFirst, round);
    if (!closing)
        return nullptr;
    for (const KeyEffect& e : closing->effects)
        if (e.section == key.section && e.name == key.name && e.before)
            return &*e.before;
    return nullptr;
}

// The judge of a mark as people read it: the heading it was given under, or the judge's place
// when that heading names nobody (a new board's judges have no names yet). A change knows its
// own heading only, not whether another judge had the same.
inline QByteArray judgeOf(const RecordedChange& c) {
    const int judge = BoardColumns::judgeNumberOf(c.column);
    if (!namesNobody(c.judge) || judge == 0)
        return c.judge;
    return numberedJudge(judge);
}

} // namespace sb
