#pragma once
// A contest on the board's rules, without widgets or sockets: 9 contestants A to I with units,
// judges 甲 乙 丙, every column shown, row 1 current.
#include "board/scoreboard.h"
#include "core/convert.h"
#include "core/startup.h"
#include "link/handlers.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <memory>

namespace sbtest {

using namespace sb;
using Texts = std::vector<std::string>;

class Contest : public ::testing::Test {
  protected:
    void SetUp() override { start(""); }

    void start(const char* extraSettings) {
        QByteArray file = g("[表头参数]\r\n全评委数=3\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n"
                            "显示数值1OOXX5=丙\r\n");
        const char* names = "ABCDEFGHI";
        for (int i = 0; i < 9; ++i)
            file += g("显示数值") + convert::intText(i + 2) + "OOXX1=" + QByteArray(1, names[i]) +
                    "\r\n" + g("显示数值") + convert::intText(i + 2) + "OOXX2=u" +
                    QByteArray(1, names[i]) + "\r\n";
        file += g(extraSettings);
        dir = std::make_unique<TempSettings>();
        dir->write(file);
        store = std::make_unique<SettingsStore>(dir->path());
        store->load();
        state = AppState{};
        readSettingsAtStart(state, *store);
        board = std::make_unique<Scoreboard>(state, *store, grid);
        board->setTransport(&transport);
        LayoutGeometry layout = computeLayout(1920, 1080, state.settings);
        board->applyTableLayout(layout);
        board->loadBoard();
        board->recompute();
        board->refreshBoard();
        state.currentRow = 1;
        transport.clear();
    }

    // Handles one datagram as the socket does, and returns what the board sent.
    Texts receive(const char* utf8) { return receiveBytes(g(utf8)); }
    Texts receiveBytes(const QByteArray& payload) {
        transport.clear();
        EventScope event(*board);
        onDatagram(*board, payload);
        return Texts{};
    }
    Texts sent() const { return transport.texts(); }
    QByteArray stored(const SettingKey& key) const {
        SettingsStore fresh(dir->path());
        fresh.load();
        return fresh.read(key);
    }

    std::unique_ptr<TempSettings> dir;
    std::unique_ptr<SettingsStore> store;
    AppState state;
    GridModel grid;
    std::unique_ptr<Scoreboard> board;
    RecordingTransport transport;
};

} // namespace sbtest
