#pragma once
// A contest on the engine with the UDP terminals' adapter and the table, without widgets or
// sockets: 9 contestants A to I with units, judges 甲 乙 丙, every column shown, row 1 current.
#include "board/boardtable.h"
#include "core/convert.h"
#include "terminals/udp/udpterminals.h"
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
        startAgain();
    }

    // A new run of the board on the same settings file.
    void startAgain() {
        terminals.reset();
        table.reset();
        engine.reset();
        store = std::make_unique<SettingsStore>(dir->path());
        store->load();
        engine = std::make_unique<ContestEngine>(*store);
        table = std::make_unique<BoardTable>(*engine, *store);
        terminals = std::make_unique<UdpTerminals>(*engine, &transport);
        engine->start();
        layout();
        transport.clear();
    }

    // A layout pass as the window makes it: the stored settings take effect.
    void layout() {
        ContestEngine::Transaction transaction(*engine);
        engine->layout();
        table->applyTableLayout(computeLayout(1920, 1080, engine->state().settings));
        table->loadCellStyles();
    }

    // Handles one datagram as the socket does, and returns what the board sent.
    Texts receive(const char* utf8) { return receiveBytes(g(utf8)); }
    Texts receiveBytes(const QByteArray& payload) {
        transport.clear();
        terminals->beginBatch();
        terminals->datagram(payload);
        terminals->endBatch();
        return transport.texts();
    }
    // The host makes a contestant current; what that sends is forgotten.
    void select(int row) {
        receive(("主持人:序号:" + std::to_string(row)).c_str());
        transport.clear();
    }
    Texts sent() const { return transport.texts(); }
    QByteArray stored(const SettingKey& key) const {
        SettingsStore fresh(dir->path());
        fresh.load();
        return fresh.read(key);
    }
    const ContestState& state() const { return engine->state(); }
    GridModel& grid() { return table->grid(); }

    std::unique_ptr<TempSettings> dir;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ContestEngine> engine;
    std::unique_ptr<BoardTable> table;
    RecordingTransport transport;
    std::unique_ptr<UdpTerminals> terminals;
};

} // namespace sbtest
