#pragma once
// The composition root: the engine on the settings store, the board window, the operator's
// desk and the UDP terminals. Nothing else knows all of them.
#include "app/clockcuescheduler.h"
#include "board/mainwindow.h"
#include "contest/engine.h"
#include "operator/operatordesk.h"
#include "operator/terminallinks.h"
#include "record/contestrecord.h"
#include "sound/sdlcueplayer.h"
#include "terminals/udp/udpterminals.h"
#include "terminals/web/webterminals.h"

#include <QTimer>
#include <memory>

namespace sb {

struct PageRoute;
struct PageLinkEntry;

// A page's entry in the operator's list of links, in the words of its row; judge: the holder's
// column for a judge's page, else 0.
TerminalLink terminalLink(const PageRoute& route, const PageLinkEntry& entry, int judge,
                          const QString& heading, const QUrl& url);

class ScoreboardApp : public TerminalLinks, public ContestObserver {
  public:
    // With a transport given (tests), no socket is opened.
    explicit ScoreboardApp(SettingsStore& store, Transport* transport = nullptr);
    ~ScoreboardApp() override;

    // Puts the board on the screen asked for (a number from 1 or a name), else the one used
    // last time, else a secondary screen, else the primary. A screen asked for is remembered.
    // False, with what is wrong, when the screen asked for is not there.
    bool chooseScreen(const QString& requested, QString* error);
    // Reads the contest and the styles, lays the board out, opens the socket and asks the
    // terminals for the current contestant. With a web port (0: any free one), the browser
    // terminals are served on it too.
    void start(std::optional<quint16> webPort = std::nullopt);

    ContestEngine& engine() { return engine_; }
    ContestRecord& record() { return record_; }
    MainWindow& window() { return *window_; }
    OperatorDesk& desk() { return *desk_; }
    UdpTerminals& terminals() { return *terminals_; }
    WebTerminals& web() { return *web_; }
    LinkStore& links() { return links_; }
    ClockCueScheduler& cues() { return cues_; }

    // Whether the board found no settings file: the operator is greeted.
    bool firstStart() const { return firstStart_; }
    // The links of the browser terminals, at the hall network's address.
    QList<TerminalLink> terminalLinks() const override;
    void renewLink(TerminalLink::Role role, int judge) override;

    // The code in the board's corner follows its setting.
    void boardSettingStored(BoardSettingName name) override;

  private:
    void showAudienceQr();
    void showTerminalStatus();
    QUrl webUrl(const QByteArray& path) const;
    QUrl webUrl(const QByteArray& path, const QString& host) const;
    static QString hallAddress();

    SettingsStore& store_;
    ContestRecord record_;
    ContestEngine engine_;
    // The settings file follows the record a moment after a burst of changes.
    QTimer mirrorDelay_;
    std::unique_ptr<MainWindow> window_;
    OperatorDesk* desk_ = nullptr; // a child of the window
    std::unique_ptr<UdpTerminals> terminals_;
    LinkStore links_;
    std::unique_ptr<WebTerminals> web_;
    // The clock's sounds on the hall's speakers.
    SdlCuePlayer cuePlayer_;
    ClockCueScheduler cues_{engine_, cuePlayer_};
    bool webStarted_ = false;
    bool firstStart_ = false;
};

} // namespace sb
