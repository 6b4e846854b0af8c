// Micro-benchmarks of the board's hot paths, all on a settings file with every key present:
// the whole layout pass, the score computation, one judge mark, one durable save and a batch
// of votes in the contest record.
#include "fullsettings.h"

#include "app/scoreboardapp.h"
#include "board/fonts.h"
#include "board/geometry.h"
#include "contest/scoring.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/settingsstore.h"
#include "record/contestrecord.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

class NullTransport : public sb::Transport {
  public:
    void sendAll(const std::vector<QByteArray>& payloads) override {
        sent += static_cast<long>(payloads.size());
    }
    long sent = 0;
};

// A settings folder with the full file, gone when the benchmark ends.
struct Folder {
    Folder() {
        QFile f(path());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(sbbench::fullSettingsFile());
    }
    QString path() const { return dir.filePath(QString::fromUtf8("写配置项.ini")); }
    QTemporaryDir dir;
};

// The board without widgets, loaded as the start sequence loads it.
struct Board {
    Board() : store(folder.path()), engine(store), table(engine, store), terminals(engine, &net) {
        store.load();
        engine.start();
        sb::ContestEngine::Transaction transaction(engine);
        engine.layout();
        table.applyTableLayout(sb::computeLayout(1920, 1080, engine.state().settings));
        table.loadCellStyles();
    }
    // One datagram as the socket hands it on.
    void receive(const QByteArray& datagram) {
        terminals.beginBatch();
        terminals.datagram(datagram);
        terminals.endBatch();
    }
    Folder folder;
    sb::SettingsStore store;
    sb::ContestEngine engine;
    sb::BoardTable table;
    NullTransport net;
    sb::UdpTerminals terminals;
};

void BM_LayoutPass(benchmark::State& st) {
    Folder folder;
    sb::SettingsStore store(folder.path());
    store.load();
    NullTransport net;
    sb::ScoreboardApp board(store, &net);
    board.start();
    sb::MainWindow& window = board.window();
    window.show();
    QApplication::processEvents();
    const int saves = store.replacements();
    for (auto _ : st)
        window.layoutBoard();
    // A layout pass reads the file; it must not write it.
    st.counters["saves_per_pass"] =
        benchmark::Counter(store.replacements() - saves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Reading the full settings file as the board does at every start.
void BM_SettingsLoad(benchmark::State& st) {
    Folder folder;
    for (auto _ : st) {
        sb::SettingsStore store(folder.path());
        store.load();
        benchmark::DoNotOptimize(&store);
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

// The 400 cells' stored styles, read at every layout.
void BM_LoadCellStyles(benchmark::State& st) {
    Board b;
    for (auto _ : st)
        b.table.loadCellStyles();
}
BENCHMARK(BM_LoadCellStyles)->Unit(benchmark::kMicrosecond);

void BM_RecomputeBoard(benchmark::State& st) {
    Board b;
    sb::ContestState state = b.engine.state();
    for (auto _ : st) {
        state.computeRequested = static_cast<int32_t>(st.range(0));
        sb::recomputeBoard(state);
        benchmark::DoNotOptimize(state.contestantSummary.data());
    }
}
BENCHMARK(BM_RecomputeBoard)->ArgName("compute")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Parsing and dispatching one judge mark and sending its contestant update; the file save is
// held back by an enclosing batch (it is measured on its own below).
void BM_JudgeMarkDispatch(benchmark::State& st) {
    Board b;
    QByteArray marks[2];
    for (int i = 0; i < 2; ++i)
        marks[i] = sb::gbk::fromUtf8("评委:得分:") + sbbench::judgeHeading(7) +
                   (i ? QByteArray(":9.5") : QByteArray(":8"));
    sb::WriteBatch batch(b.store);
    long i = 0;
    for (auto _ : st)
        b.receive(marks[i++ & 1]);
}
BENCHMARK(BM_JudgeMarkDispatch)->Unit(benchmark::kMicrosecond);

// The same with its whole event: the durable save, then the contestant update sent.
void BM_JudgeMarkEvent(benchmark::State& st) {
    Board b;
    QByteArray marks[2];
    for (int i = 0; i < 2; ++i)
        marks[i] = sb::gbk::fromUtf8("评委:得分:") + sbbench::judgeHeading(7) +
                   (i ? QByteArray(":9.5") : QByteArray(":8"));
    long i = 0;
    for (auto _ : st)
        b.receive(marks[i++ & 1]);
}
BENCHMARK(BM_JudgeMarkEvent)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One audience vote and its confirmation; the save is shared by the batch it arrives in.
void BM_VoteDispatch(benchmark::State& st) {
    Board b;
    const QByteArray vote = sb::gbk::fromUtf8("观众:支持选手:12345");
    sb::WriteBatch batch(b.store);
    for (auto _ : st)
        b.receive(vote);
}
BENCHMARK(BM_VoteDispatch)->Unit(benchmark::kMicrosecond);

// One durable replacement of the full file: write a temporary file, fsync, rename, fsync
// the folder.
void BM_DurableSave(benchmark::State& st) {
    Folder folder;
    sb::SettingsStore store(folder.path());
    store.load();
    long i = 0;
    for (auto _ : st)
        store.write(sb::keys::cellValue(2, 3), (i++ & 1) ? QByteArray("9.5") : QByteArray("8"));
    st.counters["bytes"] = static_cast<double>(QFile(folder.path()).size());
}
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A flood's batch of audience votes committed to the contest record in one transaction; the
// per-vote insert is what the record keeps its own prepared statements for.
void BM_RecordVotes(benchmark::State& st) {
    QTemporaryDir dir;
    sb::ContestRecord record(dir.filePath(QString::fromUtf8("写配置项.ini")));
    sb::RecordedChange vote;
    vote.timeMs = 1700000000000;
    vote.source = QStringLiteral("10.232.0.2:40000");
    vote.kind = QStringLiteral("vote");
    vote.command = sb::gbk::fromUtf8("观众:支持选手:12345");
    vote.contestant = 1;
    const sb::SettingKey cell = sb::keys::cellValue(2, 18);
    vote.effects = {{cell.section, cell.name, QByteArray("41"), QByteArray("42")}};
    const std::vector<sb::RecordedChange> votes(static_cast<size_t>(st.range(0)), vote);
    for (auto _ : st) {
        sb::JournalBatch batch;
        batch.changes = votes;
        if (!record.commit(batch))
            std::abort();
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_RecordVotes)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    sb::registerFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
