// The scoring board: full-screen display of a hall's contest, fed by terminals over UDP.
#include "board/fonts.h"
#include "board/mainwindow.h"
#include "core/appstate.h"
#include "core/settingsstore.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scoreboard"));
    sb::registerFontSubstitutes();

    // The state lives for the whole run and is released after the event loop has ended.
    auto state = std::make_unique<sb::AppState>();
    sb::SettingsStore store(sb::SettingsStore::defaultPath());
    store.load();
    int code = 0;
    {
        sb::MainWindow window(*state, store);
        window.showFullScreen();
        code = QApplication::exec();
    }
    store.flush();
    state.reset();
    return code;
}
