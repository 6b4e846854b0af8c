#pragma once
// The terminals' wire format: GBK text, fields split on every ":" with no escaping. Shared by
// the UDP terminals and the browser pages, whose commands are recorded as their datagrams.
// The operator's texts (names, judges' headings) go into a field through wireField, so none
// adds a field, even one an earlier board's settings file holds.
#include <QByteArray>
#include <QList>

namespace sb::msg {

// The payload up to the end of the datagram or the first zero byte.
QByteArrayView framePayload(QByteArrayView payload);
// Splits on every ":"; adjacent separators give empty fields, and a trailing ":" gives a final
// empty field. An empty text gives no fields.
QList<QByteArrayView> splitFields(QByteArrayView text);

const QByteArray& host();     // 主持人
const QByteArray& judge();    // 评委
const QByteArray& audience(); // 观众
const QByteArray& computer(); // 电脑

// The commands' words, after the role. The terminals' datagrams are read with them, and a
// browser page's command is recorded as the datagram that means the same.
const QByteArray& selectWord();      // 序号
const QByteArray& dropHighestWord(); // 去除最高分
const QByteArray& dropLowestWord();  // 去除最低分
const QByteArray& initialiseWord();  // 初始化
const QByteArray& computeWord();     // 计算得分
const QByteArray& markWord();        // 得分
const QByteArray& voteWord();        // 支持选手

QByteArray select(int row);                            // 主持人:序号:row
QByteArray drop(bool highest, const QByteArray& mark); // 主持人:去除最高分:mark
QByteArray initialise();                               // 主持人:初始化
QByteArray compute();                                  // 主持人:计算得分
QByteArray judgeMark(const QByteArray& heading, const QByteArray& mark); // 评委:得分:heading:mark
QByteArray vote(const QByteArray& echo);                                 // 观众:支持选手:echo

// Whether the fields are a message the board itself sends: as 电脑, or its grants and
// updates to the host.
bool isBoardMessage(const QList<QByteArrayView>& fields);

QByteArray handshake();    // 电脑:握手
QByteArray indexRequest(); // 电脑:取回索引
QByteArray joinGrant(int contestants, const QByteArray& summary);
QByteArray contestantUpdate(int contestants, const QByteArray& summary);
QByteArray contestantInfo(int row, const QByteArray& name, int maxMark);
QByteArray voteConfirmation(QByteArrayView echo);

} // namespace sb::msg
