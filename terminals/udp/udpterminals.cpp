#include "udpterminals.h"

#include "terminals/udp/commandparser.h"
#include "terminals/udp/messages.h"

namespace sb {

UdpTerminals::UdpTerminals(ContestEngine& engine, Transport* transport, QObject* parent)
    : QObject(parent), engine_(engine), transport_(transport) {
    if (!transport_) {
        socket_ = std::make_unique<UdpSocket>(*this);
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
    if (socket_)
        socket_->bind(kUdpPort);
    handshake_.start(5000);
    transport_->send(msg::indexRequest());
}

void UdpTerminals::handshake() {
    // The tick also retries a save that failed, as every transaction's end does.
    { ContestEngine::Transaction retry(engine_); }
    transport_->send(msg::handshake());
}

void UdpTerminals::beginBatch() {
    batch_.emplace(engine_);
}

void UdpTerminals::datagram(QByteArrayView payload) {
    const QByteArrayView text = msg::framePayload(payload);
    lastDatagram_ = QByteArray(text.data(), text.size());
    for (const Command& command : parseCommands(msg::splitFields(lastDatagram_)))
        engine_.apply(command);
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
    out.swap(outbox_);
    transport_->sendAll(out);
}

} // namespace sb
