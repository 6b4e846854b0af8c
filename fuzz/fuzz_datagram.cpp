// Any bytes as a datagram, through framing, splitting and every handler, against one board
// that lives across inputs: no crash, no sanitizer report, and the settings file it writes
// always reads back.
#include "board/geometry.h"
#include "board/scoreboard.h"
#include "core/convert.h"
#include "core/startup.h"
#include "link/handlers.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

using namespace sb;

namespace {

class Discard : public Transport {
  public:
    void send(const QByteArray& payload) override { bytes += static_cast<size_t>(payload.size()); }
    size_t bytes = 0;
};

struct FuzzBoard {
    FuzzBoard()
        : dir(QStringLiteral("/dev/shm/sb-fuzz-XXXXXX")),
          store(dir.filePath(SettingsStore::fileName())), board(state, store, grid) {
        store.load();
        store.writeMany({{keys::judgeCount(), "3"},
                         {keys::cellValue(1, 3), gbk::fromUtf8("甲")},
                         {keys::cellValue(1, 4), gbk::fromUtf8("乙")},
                         {keys::cellValue(2, 1), "A"}});
        readSettingsAtStart(state, store);
        board.setTransport(&out);
        board.applyTableLayout(computeLayout(1920, 1080, state.settings));
        board.loadBoard();
        board.recompute();
        board.refreshBoard();
        state.currentRow = 1;
    }
    QTemporaryDir dir;
    AppState state;
    SettingsStore store;
    GridModel grid;
    Scoreboard board;
    Discard out;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzBoard b;
    {
        EventScope event(b.board);
        onDatagram(b.board, QByteArrayView(reinterpret_cast<const char*>(data),
                                           static_cast<qsizetype>(size)));
    }
    if (b.state.currentRow < 0 || b.state.currentRow >= b.state.rows())
        std::abort();
    SettingsStore again(b.store.filePath());
    if (!again.load())
        std::abort();
    return 0;
}
