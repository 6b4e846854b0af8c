/*
 * Runs terminal datagrams through the engine and sends the engine's events back out. A batch opens
 * a transaction in beginBatch, the commands parsed from its datagrams are applied inside it, and
 * endBatch closes it. The event callbacks do not send: they gather messages in outbox_, and
 * eventsDelivered hands these to the transport in a single call. Beside that path, a timer retries
 * the port, follows network changes and sends the handshake.
 */
#include "udpterminals.h"

#include "contest/columnmap.h"
#include "terminals/hallnet/messages.h"
#include "terminals/udp/commandparser.h"

namespace sb {

UdpTerminals::UdpTerminals(ContestEngine& engine, Transport* transport, QObject* parent)
    : UdpTerminals(engine, kUdpPort, transport ? AddressLister{} : AddressLister{systemAddresses},
                   parent) {
    // The delegated constructor got an empty lister and so made no socket; this pointer is then
    // the sole route out and must outlive the adapter.
    if (transport)
        transport_ = transport;
}

UdpTerminals::UdpTerminals(ContestEngine& engine, quint16 port, AddressLister addresses,
                           QObject* parent)
    : QObject(parent), engine_(engine), port_(port) {
    if (addresses) {
        socket_ = std::make_unique<UdpSocket>(*this, std::move(addresses));
        transport_ = socket_.get();
    }
    handshake_.setObjectName(QStringLiteral("时钟1"));
    connect(&handshake_, &QTimer::timeout, this, &UdpTerminals::handshake);
    engine_.addObserver(this);
}

UdpTerminals::~UdpTerminals() {
    engine_.removeObserver(this);
}

void UdpTerminals::start() {
    // Binding comes before the index request because an unbound socket drops what it is given to
    // send.
    checkSocket(false); // the socket has just looked at the interfaces
    handshake_.start(5000);
    transport_->send(msg::indexRequest());
}

void UdpTerminals::handshake() {
    // The tick also retries a save that failed, as every transaction's end does.
    engine_.retrySave();
    checkSocket(true);
    transport_->send(msg::handshake());
}

void UdpTerminals::checkSocket(bool lookAgain) {
    if (!socket_)
        return;
    // Does nothing once bound, so it can be repeated on each tick.
    socket_->bind(port_);
    // A network that came up (or went) since is used at once.
    if (lookAgain)
        socket_->refreshInterfaces();
    // Both flags start true, so a first check that finds everything up emits nothing, while a
    // failed bind is reported at once.
    if (socket_->bound() == listening_ && socket_->hallNetworkUp() == hallNetworkUp_)
        return;
    listening_ = socket_->bound();
    hallNetworkUp_ = socket_->hallNetworkUp();
    emit statusChanged();
}

void UdpTerminals::beginBatch() {
    batch_.emplace(engine_);
}

void UdpTerminals::datagram(QByteArrayView payload, Sender sender) {
    const QByteArrayView text = msg::framePayload(payload);
    // A copy, because the payload may lie in a receive buffer that later datagrams overwrite; the
    // fields are views into this copy.
    lastDatagram_ = QByteArray(text.data(), text.size());
    const Fields fields = msg::splitFields(lastDatagram_);
    const Commands commands = parseCommands(fields);
    if (commands.isEmpty()) {
        if (!msg::isBoardMessage(fields)) // the board hears its own broadcasts too
            engine_.countIgnored(IgnoredReason::UnknownCommand);
        return;
    }
    if (sender.ipv4 != lastSender_.ipv4 || sender.port != lastSender_.port ||
        lastSenderText_.isEmpty()) {
        lastSender_ = sender;
        lastSenderText_ = sender.text();
    }
    const Origin origin{lastSenderText_, payload, {}, false};
    for (const Command& command : commands) {
        if (std::holds_alternative<JudgeJoin>(command))
            emit judgeHeard(lastSenderText_, {});
        else if (const auto* mark = std::get_if<JudgeMark>(&command))
            // A heading no judge's column has is anyone's text: the host console is not told.
            emit judgeHeard(lastSenderText_, judgeColumnNamed(engine_.state(), mark->heading) != 0
                                                 ? mark->heading
                                                 : QByteArray());
        engine_.apply(command, origin);
    }
}

void UdpTerminals::refused() {
    engine_.countIgnored(IgnoredReason::OutsideSubnet);
}

void UdpTerminals::endBatch() {
    batch_.reset();
}

void UdpTerminals::joinGranted(int contestants, const QByteArray& summary) {
    outbox_.push_back(msg::joinGrant(contestants, summary));
}

void UdpTerminals::contestantUpdateReady(int contestants, const QByteArray& summary) {
    outbox_.push_back(msg::contestantUpdate(contestants, summary));
}

void UdpTerminals::contestantInfoReady(int row, const QByteArray& name, int maxMark) {
    outbox_.push_back(msg::contestantInfo(row, name, maxMark));
}

void UdpTerminals::voteConfirmed(const QByteArray& echo) {
    outbox_.push_back(msg::voteConfirmation(echo));
}

void UdpTerminals::eventsDelivered() {
    if (outbox_.empty())
        return;
    std::vector<QByteArray> out;
    // Swapping first leaves outbox_ empty before the transport is called, so no message goes out
    // twice.
    out.swap(outbox_);
    transport_->sendAll(out);
}

} // namespace sb
