#include "scoreboardapp.h"

namespace sb {

ScoreboardApp::ScoreboardApp(SettingsStore& store, Transport* transport)
    : engine_(store), window_(std::make_unique<MainWindow>(engine_, store)),
      desk_(new OperatorDesk(*window_, engine_, store)),
      terminals_(std::make_unique<UdpTerminals>(engine_, transport)) {}

ScoreboardApp::~ScoreboardApp() {
    terminals_.reset();
    window_.reset();
}

void ScoreboardApp::start() {
    engine_.start();
    window_->start();
    terminals_->start();
}

} // namespace sb
