/*
 * Builds the colon-separated texts sent between board and terminals, and takes received ones
 * apart. A datagram is first cut by framePayload and then split by splitFields; both return views
 * into the caller's bytes, which must outlive them. The role and command words come from one
 * function each, so builders and readers compare the same bytes.
 */
#include "messages.h"

#include "core/convert.h"
#include "core/gbk.h"
#include "core/text.h"

namespace sb::msg {

QByteArrayView framePayload(QByteArrayView payload) {
    const qsizetype zero = payload.indexOf('\0');
    return zero < 0 ? payload : payload.first(zero);
}

// For example, "a::b:" gives "a", "", "b" and "". Empty fields are kept so that later ones do not
// change position.
QList<QByteArrayView> splitFields(QByteArrayView text) {
    QList<QByteArrayView> fields;
    if (text.isEmpty())
        return fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype colon = text.indexOf(kFieldSeparator, start);
        if (colon < 0) {
            // After a trailing separator, start equals the length, and the slice is the final
            // empty field.
            fields.append(text.sliced(start));
            return fields;
        }
        fields.append(text.sliced(start, colon - start));
        start = colon + 1;
    }
}

const QByteArray& host() {
    return GBK("主持人");
}
const QByteArray& judge() {
    return GBK("评委");
}
const QByteArray& audience() {
    return GBK("观众");
}
const QByteArray& computer() {
    return GBK("电脑");
}

const QByteArray& selectWord() {
    return GBK("序号");
}
const QByteArray& dropHighestWord() {
    return GBK("去除最高分");
}
const QByteArray& dropLowestWord() {
    return GBK("去除最低分");
}
const QByteArray& initialiseWord() {
    return GBK("初始化");
}
const QByteArray& computeWord() {
    return GBK("计算得分");
}
const QByteArray& markWord() {
    return GBK("得分");
}
const QByteArray& voteWord() {
    return GBK("支持选手");
}

QByteArray select(int row) {
    return joinTexts({host(), ":", selectWord(), ":", convert::intText(row)});
}
QByteArray drop(bool highest, const QByteArray& mark) {
    return joinTexts({host(), ":", highest ? dropHighestWord() : dropLowestWord(), ":", mark});
}
QByteArray initialise() {
    return joinTexts({host(), ":", initialiseWord()});
}
QByteArray compute() {
    return joinTexts({host(), ":", computeWord()});
}
// The heading lands in the third field and the mark in the fourth, where parseCommands reads them.
QByteArray judgeMark(const QByteArray& heading, const QByteArray& mark) {
    return joinTexts({judge(), ":", markWord(), ":", wireField(heading), ":", mark});
}
QByteArray vote(const QByteArray& echo) {
    return joinTexts({audience(), ":", voteWord(), ":", echo});
}

QByteArray handshake() {
    return GBK("电脑:握手");
}
QByteArray indexRequest() {
    return GBK("电脑:取回索引");
}

// No separator is put between the count and the summary: 12 and ":A" end as "12:A", so the summary
// brings its own leading colon.
QByteArray joinGrant(int contestants, const QByteArray& summary) {
    return joinTexts({GBK("主持人:允许加入:"), convert::intText(contestants), summary});
}

QByteArray contestantUpdate(int contestants, const QByteArray& summary) {
    return joinTexts({GBK("主持人:修改选手:"), convert::intText(contestants), summary});
}

QByteArray contestantInfo(int row, const QByteArray& name, int maxMark) {
    return joinTexts({GBK("电脑:选手信息:"), convert::intText(row), ":", wireField(name), ":",
                      convert::intText(maxMark)});
}

QByteArray voteConfirmation(QByteArrayView echo) {
    return joinTexts({GBK("电脑:确认支持成功:"), echo});
}

// The host role appears in both directions, so for it the second field decides; the computer role
// alone is enough. A host's selection or drop therefore gives false.
bool isBoardMessage(const QList<QByteArrayView>& fields) {
    if (fields.isEmpty())
        return false;
    if (fields[0] == QByteArrayView(computer()))
        return true;
    return fields.size() >= 2 && fields[0] == QByteArrayView(host()) &&
           (fields[1] == QByteArrayView(GBK("修改选手")) ||
            fields[1] == QByteArrayView(GBK("允许加入")));
}

} // namespace sb::msg
