#include "exportcommand.h"

#include "contest/closedclocktimes.h"
#include "contest/closeddeductions.h"
#include "contest/closedsheets.h"
#include "contest/engine.h"
#include "core/boardsettings.h"
#include "core/durablefile.h"
#include "core/filelock.h"
#include "core/language.h"
#include "export/exportformats.h"
#include "export/exports.h"
#include "record/contestrecord.h"
#include "terminals/web/linkstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>

namespace sb {
namespace {

constexpr const char* kContext = "CommandLine";

enum class Stage { Reading, Results, History, Judges, Scoresheets };
std::atomic<Stage> stage{Stage::Reading};

// A path the command line should have refused.
bool unknownFormat(QString* error, const QString& path) {
    *error = translateIn(commandLineLanguage(), kContext,
                         QT_TRANSLATE_NOOP("CommandLine", "没有一种导出写入 %1 这样的文件"))
                 .arg(path);
    return false;
}

} // namespace

QString exportStage(BoardLanguage language) {
    const char* source = nullptr;
    switch (stage.load()) {
    case Stage::Reading:
        source = QT_TRANSLATE_NOOP("CommandLine", "读取配置文件和比赛记录");
        break;
    case Stage::Results:
        source = QT_TRANSLATE_NOOP("CommandLine", "写入成绩");
        break;
    case Stage::History:
        source = QT_TRANSLATE_NOOP("CommandLine", "写入历史记录");
        break;
    case Stage::Judges:
        source = QT_TRANSLATE_NOOP("CommandLine", "写入评委报告");
        break;
    case Stage::Scoresheets:
        source = QT_TRANSLATE_NOOP("CommandLine", "写入评分表明细");
        break;
    }
    return source ? translateIn(language, kContext, source) : QString();
}

ExportWatchdog::ExportWatchdog(std::chrono::milliseconds limit,
                               std::function<void(const QString&)> expired)
    : thread_([this, limit, expired = std::move(expired)] {
          std::unique_lock lock(mutex_);
          if (!finished_.wait_for(lock, limit, [this] { return done_; }))
              expired(exportStage(commandLineLanguage()));
      }) {}

ExportWatchdog::~ExportWatchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    thread_.join();
}

std::optional<QList<RoundResult>> everyRound(const QString& settingsPath,
                                             const QByteArray& settings, ContestRecord& record,
                                             QString* why, BoardLanguage* language) {
    // The round in progress is worked out on a copy of the settings file, brought up to date
    // from the record as a board would do at its start; the file itself is only read. A copy
    // cut short would be read as another board (a new one's blank rows): it must be whole.
    const BoardLanguage says = commandLineLanguage();
    const auto fail = [why, says](const QString& what) -> std::optional<QList<RoundResult>> {
        *why = translateIn(
                   says, kContext,
                   QT_TRANSLATE_NOOP("CommandLine", "临时文件夹 %1 中的配置文件副本无法写入：%2"))
                   .arg(QDir::toNativeSeparators(QDir::tempPath()), what);
        return std::nullopt;
    };
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString());
    const QString copy = scratch.filePath(QFileInfo(settingsPath).fileName());
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(settings) != settings.size() || !out.flush())
        return fail(out.errorString());
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    SettingsStore store(copy);
    if (!store.load() || store.fingerprint() != SettingsStore::fingerprintOf(settings))
        return fail(translateIn(says, kContext,
                                QT_TRANSLATE_NOOP("CommandLine", "读回的内容与写入的不同")));
    ContestEngine engine(store);
    engine.setJournal(&record, {});
    engine.start();
    engine.layout();
    if (language) {
        const int32_t value = engine.boardValue(BoardSettingName::Language);
        *language = value >= 0 && value <= 2 ? static_cast<BoardLanguage>(value)
                                             : BoardLanguage::SimplifiedChinese;
    }
    // The record's newer changes are saved into the copy as the board saves them.
    if (store.failing())
        return fail(translateIn(
            says, kContext, QT_TRANSLATE_NOOP("CommandLine", "比赛记录中较新的更改无法存入副本")));
    QList<RoundResult> rounds = record.closedRounds();
    rounds.append(engine.currentRound());
    return rounds;
}

QString refusedExportPaths(const QString& settingsPath, const QStringList& paths,
                           BoardLanguage language) {
    const auto say = [language](const char* source) {
        return translateIn(language, kContext, source);
    };
    // Each of the contest's files, by the names the record, the links and the lock give them.
    struct ContestFile {
        QString path;
        QString what;
    };
    QList<ContestFile> contest{
        {settingsPath, say(QT_TRANSLATE_NOOP("CommandLine", "比赛的配置文件"))}};
    for (const QString& file : ContestRecord::filesFor(settingsPath))
        contest.append({file, say(QT_TRANSLATE_NOOP("CommandLine", "比赛记录的一个文件"))});
    contest.append(
        {LinkStore::pathFor(settingsPath), say(QT_TRANSLATE_NOOP("CommandLine", "终端的链接"))});
    contest.append({SettingsLock::lockPathFor(settingsPath),
                    say(QT_TRANSLATE_NOOP("CommandLine", "比赛的锁"))});
    const auto shown = [](const QString& path) { return QDir::toNativeSeparators(path); };
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (path.isEmpty())
            continue;
        for (const ContestFile& file : contest)
            if (durable::sameFile(path, file.path))
                return say(QT_TRANSLATE_NOOP("CommandLine", "%1 是%2(%3)：导出从不覆盖比赛"))
                    .arg(shown(path), file.what, shown(file.path));
        for (qsizetype j = 0; j < i; ++j)
            if (!paths[j].isEmpty() && durable::sameFile(path, paths[j]))
                return say(QT_TRANSLATE_NOOP("CommandLine",
                                             "%1 和 %2 是同一个文件：每项导出需要各自的文件"))
                    .arg(shown(paths[j]), shown(path));
        if (durable::writeProtected(path))
            return say(QT_TRANSLATE_NOOP("CommandLine", "%1 受写保护：不会被替换"))
                .arg(shown(path));
    }
    return {};
}

bool runExports(const QString& settingsPath, const QString& resultsPath, const QString& historyPath,
                QString* error, const QString& judgesPath, const QString& scoresheetsPath) {
    // Every path is judged before anything is read or written.
    const QString refused =
        refusedExportPaths(settingsPath, {resultsPath, historyPath, judgesPath, scoresheetsPath},
                           commandLineLanguage());
    if (!refused.isEmpty()) {
        *error = refused;
        return false;
    }
    ContestRecord record(settingsPath, ContestRecord::Access::ReadOnly);
    std::optional<QList<RoundResult>> rounds;
    QList<RecordedChange> changes;
    QString why;
    BoardLanguage language = BoardLanguage::SimplifiedChinese;
    stage = Stage::Reading;
    const bool read = record.readWithSettings(
        settingsPath,
        [&](const QByteArray& settings) {
            rounds = everyRound(settingsPath, settings, record, &why, &language);
            changes = record.changesNewestFirst();
        },
        &why);
    // What was read is the contest only when every step of it succeeded.
    for (const QString& failure : {record.notice(), record.readError(), why}) {
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
    }
    if (!read || !rounds) {
        *error = translateIn(commandLineLanguage(), kContext,
                             QT_TRANSLATE_NOOP("CommandLine", "无法读取比赛"));
        return false;
    }
    // The files' sheet and column names in the board's language, as the board writes them;
    // what goes wrong is said in the command line's, as everything else it says.
    loadLanguage(language);
    tellExportFailuresIn(commandLineLanguage());
    const auto toldOnce = qScopeGuard([] { tellExportFailuresIn(std::nullopt); });
    // A closed round's values on the scoring sheet and its deductions are in the changes.
    addClosedSheets(*rounds, changes);
    addClosedDeductions(*rounds, changes);
    addClosedClockTimes(*rounds, changes);
    // The history is written oldest first; a results workbook's history sheet sorts itself.
    std::reverse(changes.begin(), changes.end());
    const ExportContent content{*rounds, changes};
    // Each file asked for, in the kind its name gives.
    const auto write = [&](Stage now, const auto& formats, const QString& path) {
        if (path.isEmpty())
            return true;
        stage = now;
        const ExportFormat* format = formatOf(formats, path);
        if (!format)
            return unknownFormat(error, path);
        return format->write(content, path, error);
    };
    return write(Stage::Results, resultsFormats(), resultsPath) &&
           write(Stage::History, historyFormats(), historyPath) &&
           write(Stage::Judges, judgesFormats(), judgesPath) &&
           write(Stage::Scoresheets, scoresheetsFormats(), scoresheetsPath);
}

} // namespace sb
