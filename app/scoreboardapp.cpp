#include "scoreboardapp.h"

#include "app/backupcommand.h"
#include "app/boardfeed.h"
#include "app/exportcommand.h"
#include "app/newboard.h"
#include "board/screenchoice.h"
#include "board/styles.h"
#include "contest/closedclocktimes.h"
#include "contest/closeddeductions.h"
#include "contest/closedsheets.h"
#include "contest/columnmap.h"
#include "core/boardsettings.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/language.h"
#include "terminals/hallnet/hallnet.h"
#include "terminals/web/pageroutes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace sb {

ScoreboardApp::ScoreboardApp(SettingsStore& store, Transport* transport)
    : store_(store), record_(store.filePath()), engine_(store),
      window_(std::make_unique<MainWindow>(engine_, store)),
      desk_(new OperatorDesk(*window_, engine_, store)),
      terminals_(std::make_unique<UdpTerminals>(engine_, transport)), links_(store.filePath()),
      web_(std::make_unique<WebTerminals>(engine_, links_, systemAddresses)) {
    QObject::connect(terminals_.get(), &UdpTerminals::statusChanged, window_.get(),
                     [this] { showTerminalStatus(); });
    QObject::connect(web_.get(), &WebTerminals::statusChanged, window_.get(),
                     [this] { showTerminalStatus(); });
    QObject::connect(terminals_.get(), &UdpTerminals::judgeHeard, web_.get(),
                     &WebTerminals::udpJudgeHeard);
    // The pages that show the board again follow its table and its layout.
    web_->setBoardView([this] { return boardViewOf(*window_); });
    const auto boardChanged = [this] { web_->boardViewChanged(); };
    QObject::connect(&window_->grid(), &GridModel::dataChanged, web_.get(), boardChanged);
    QObject::connect(&window_->grid(), &GridModel::modelReset, web_.get(), boardChanged);
    // Laid out again (another screen, the operator's settings): once the layout is done.
    QObject::connect(window_.get(), &MainWindow::aboutToLayout, web_.get(), boardChanged,
                     Qt::QueuedConnection);
    mirrorDelay_.setSingleShot(true);
    mirrorDelay_.setInterval(300);
    QObject::connect(&mirrorDelay_, &QTimer::timeout, [this] { engine_.flushMirror(); });
    engine_.setJournal(&record_, [this] {
        if (!mirrorDelay_.isActive())
            mirrorDelay_.start();
    });
    firstStart_ = !QFileInfo::exists(store.filePath());
    // A new board starts readable and drops marks by itself; a file that exists keeps its look
    // and its rules.
    store_.setNewFileValues(newBoardValues());
    desk_->setTerminalLinks(this);
    engine_.addObserver(this);
    desk_->setHistory({[this] { return record_.changesNewestFirst(); },
                       [this](qint64 id) { return engine_.undo(id); },
                       [this] {
                           QList<RoundResult> rounds = record_.closedRounds();
                           rounds.append(engine_.currentRound());
                           const QList<RecordedChange> changes = record_.changesNewestFirst();
                           addClosedSheets(rounds, changes);
                           addClosedDeductions(rounds, changes);
                           addClosedClockTimes(rounds, changes);
                           return rounds;
                       },
                       [this](const QString& path) {
                           return refusedExportPaths(store_.filePath(), {path}, currentLanguage());
                       }});
    desk_->setBackup([this](const QString& folder, QString* error) {
        // The file is brought up to the record first, so the copy needs no replay.
        engine_.flushMirror();
        return writeBackup(store_.filePath(), folder, error, currentLanguage());
    });
}

ScoreboardApp::~ScoreboardApp() {
    engine_.removeObserver(this);
    web_.reset();
    terminals_.reset();
    window_.reset();
    engine_.flushMirror();
}

// error must not be null: it is written when no screen fits. Nothing is moved or remembered in
// that case.
bool ScoreboardApp::chooseScreen(const QString& requested, QString* error) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList names;
    // The names keep the order of the screen list, so the index chosen among them also picks the
    // screen.
    for (const QScreen* screen : screens)
        names << screen->name();
    const int primary = static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen()));
    const QString remembered = gbk::decode(readBoardText(store_, BoardSettingName::Screen));
    const ScreenChoice choice = sb::chooseScreen(names, primary, requested, remembered);
    if (choice.index < 0) {
        *error = choice.error;
        return false;
    }
    window_->placeOnScreen(screens[choice.index]);
    // With nothing requested the stored name stays as it was. A board that falls back to another
    // screen while its usual one is unplugged returns to it later.
    if (!requested.isEmpty())
        window_->rememberScreen(); // the operator's choice, kept for next time
    return true;
}

void ScoreboardApp::start(std::optional<quint16> webPort) {
    record_.openExisting();
    engine_.start();
    loadBoardLanguage();
    // A clock that ran on before the board was started again rings only what is still ahead.
    cues_.reschedule();
    window_->start();
    terminals_->start();
    if (webPort) {
        QString error;
        if (!links_.load(&error)) {
            linksProblem_ = {error, false};
            showLinksNotice();
        }
        web_->start(*webPort);
        webStarted_ = true;
        showAudienceQr();
    }
    showTerminalStatus();
}

void ScoreboardApp::renewLink(TerminalLink::Role role, int judge) {
    const LinkId id{role == TerminalLink::Role::Host ? 0 : judge};
    QString error;
    if (!links_.renew(id, &error)) {
        linksProblem_ = {error, true};
        showLinksNotice();
    }
    web_->renewed(id);
}

void ScoreboardApp::boardSettingStored(BoardSettingName name) {
    if (name == BoardSettingName::AudienceQr)
        showAudienceQr();
    if (name == BoardSettingName::Language) {
        // The windows retranslate themselves on the LanguageChange this sends; the board's
        // notices are set again in the new language.
        loadBoardLanguage();
        showTerminalStatus();
        showLinksNotice();
    }
}

void ScoreboardApp::showLinksNotice() {
    if (linksProblem_.error.isEmpty())
        return;
    window_->setNotice(
        QStringLiteral("links"),
        linksProblem_.renewal
            ? QCoreApplication::translate("ScoreboardApp",
                                          "新链接无法保存,重启后将再次更换 (the new "
                                          "link cannot be saved: ") +
                  linksProblem_.error + u')'
            : QCoreApplication::translate("ScoreboardApp",
                                          "终端链接无法保存,重启后将更换 (the terminal links "
                                          "cannot be saved: they change at the next "
                                          "start): ") +
                  linksProblem_.error);
}

BoardLanguage ScoreboardApp::boardLanguage() const {
    const int32_t value = engine_.boardValue(BoardSettingName::Language);
    return value >= 0 && value <= 2 ? static_cast<BoardLanguage>(value)
                                    : BoardLanguage::SimplifiedChinese;
}

void ScoreboardApp::loadBoardLanguage() {
    if (boardLanguage() != currentLanguage() || !languageLoaded_) {
        loadLanguage(boardLanguage());
        languageLoaded_ = true;
    }
}

void ScoreboardApp::showAudienceQr() {
    // The code leads to the browser terminals: none while they are not served.
    if (!webStarted_)
        return;
    const bool shown = engine_.boardValue(BoardSettingName::AudienceQr) == 1;
    window_->setAudienceQr(shown ? webUrl(cornerCodeRoute().path) : QUrl());
    web_->boardViewChanged();
}

QUrl ScoreboardApp::webUrl(const QByteArray& path) const {
    return webUrl(path, hallAddress());
}

QUrl ScoreboardApp::webUrl(const QByteArray& path, const QString& host) const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(web_->port());
    url.setPath(QString::fromLatin1(path));
    return url;
}

QString ScoreboardApp::hallAddress() {
    // The hall network's address, as phones on it reach the board; this computer's own when
    // there is none.
    for (const LocalAddress& local : systemAddresses())
        if (local.broadcasts)
            return local.entry.ip().toString();
    return QStringLiteral("127.0.0.1");
}

TerminalLink terminalLink(const PageRoute& route, const PageLinkEntry& entry, int judge,
                          const QString& heading, const QUrl& url) {
    using Role = TerminalLink::Role;
    // In the operator's language: the table marks them for translation.
    const auto words = [judge](const char* text) {
        const QString translated = QCoreApplication::translate("PageRoutes", text);
        return judge ? translated.arg(judge) : translated;
    };
    Role role = Role::Display;
    if (route.access == PageAccess::HostToken)
        role = Role::Host;
    else if (route.access == PageAccess::JudgeToken)
        role = Role::Judge;
    else if (route.role == PageRole::Audience)
        role = Role::Audience;
    return {role, judge, heading, url, words(entry.purpose), words(entry.label)};
}

QList<TerminalLink> ScoreboardApp::terminalLinks() const {
    if (!webStarted_)
        return {};
    const QString host = hallAddress(); // looked up once for every link
    const ContestState& s = engine_.state();
    QList<TerminalLink> out;
    for (const PageRoute& route : kPageRoutes) {
        for (const PageLinkEntry& entry : route.listed()) {
            const auto url = [&](int judge) {
                QUrl url = webUrl(pagePath(route, links_, LinkId{judge}), host);
                if (entry.query)
                    url.setQuery(QString::fromUtf8(entry.query));
                return url;
            };
            if (route.access != PageAccess::JudgeToken) {
                out.append(terminalLink(route, entry, 0,
                                        QCoreApplication::translate("PageRoutes", entry.label),
                                        url(0)));
                continue;
            }
            for (int j = 1; j <= s.judges(); ++j)
                out.append(terminalLink(
                    route, entry, j, gbk::decode(s.cell(1, BoardColumns::judge(j)).text), url(j)));
        }
    }
    return out;
}

void ScoreboardApp::showTerminalStatus() {
    const UdpTerminals& t = *terminals_;
    window_->setNotice(QStringLiteral("udp"),
                       t.listening()
                           ? QString()
                           : QCoreApplication::translate(
                                 "ScoreboardApp", "UDP端口 %1 被占用,终端无法连接 (UDP port %1 is "
                                                  "in use: terminals are not heard)")
                                 .arg(t.port()));
    window_->setNotice(QStringLiteral("web"),
                       !webStarted_ || web_->listening()
                           ? QString()
                           : QCoreApplication::translate(
                                 "ScoreboardApp", "网页终端端口 %1 被占用,手机终端无法连接 (TCP "
                                                  "port %1 is in use: browser terminals cannot "
                                                  "connect)")
                                 .arg(web_->port()));
    window_->setNotice(QStringLiteral("record"), record_.notice());
    if (engine_.replayed() > 0)
        window_->setNotice(QStringLiteral("replay"),
                           QCoreApplication::translate(
                               "ScoreboardApp", "已从比赛记录恢复 %1 项更改 (%1 changes restored "
                                                "from the contest record after a crash)")
                               .arg(engine_.replayed()));
    if (engine_.notReplayed() > 0)
        window_->setNotice(
            QStringLiteral("replay"),
            QCoreApplication::translate("ScoreboardApp",
                                        "配置文件在记分板关闭时被替换或编辑,比赛记录中的 "
                                        "%1 项更改未写入 (the settings file was replaced or "
                                        "edited while the board was off: %1 recorded "
                                        "changes were not applied to it)")
                .arg(engine_.notReplayed()));
    window_->setNotice(QStringLiteral("network"),
                       t.hallNetworkUp()
                           ? QString()
                           : QCoreApplication::translate(
                                 "ScoreboardApp", "未连接会场网络,仅本机终端可用 (no hall "
                                                  "network: only terminals on this computer)"));
}

} // namespace sb
