#pragma once
// The wire format: GBK text, fields split on every ":" with no escaping.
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
