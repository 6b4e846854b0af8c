// Any bytes as a datagram, through framing, splitting and every handler, against one board
// that lives across inputs: no crash, no sanitizer report, and the settings file it writes
// always reads back.
#include "core/convert.h"
#include "terminals/udp/udpterminals.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

using namespace sb;

namespace {

class Discard : public Transport {
  public:
    void sendAll(const std::vector<QByteArray>& payloads) override {
        for (const QByteArray& payload : payloads)
            bytes += static_cast<size_t>(payload.size());
    }
    size_t bytes = 0;
};

struct FuzzBoard {
    FuzzBoard()
        : dir(QStringLiteral("/dev/shm/sb-fuzz-XXXXXX")),
          store(dir.filePath(SettingsStore::fileName())), engine(store), terminals(engine, &out) {
        store.load();
        store.writeMany({{keys::judgeCount(), "3"},
                         {keys::cellValue(1, 3), gbk::fromUtf8("甲")},
                         {keys::cellValue(1, 4), gbk::fromUtf8("乙")},
                         {keys::cellValue(2, 1), "A"}});
        engine.start();
        engine.layout();
    }
    QTemporaryDir dir;
    SettingsStore store;
    ContestEngine engine;
    Discard out;
    UdpTerminals terminals;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzBoard b;
    b.terminals.beginBatch();
    b.terminals.datagram(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    b.terminals.endBatch();
    const ContestState& state = b.engine.state();
    if (state.currentRow < 0 || state.currentRow >= state.rows())
        std::abort();
    SettingsStore again(b.store.filePath());
    if (!again.load())
        std::abort();
    return 0;
}
