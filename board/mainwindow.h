#pragma once
// The main window: the full-screen board with its title, header boxes, table and label.
#include "board/geometry.h"
#include "board/gridmodel.h"
#include "board/scoreboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace sb {

class UdpLink;
class FormatSettingsWindow;
class CompetitionSettingsWindow;
class AlignmentWindow;
class CellFontSaver;

QFont toQFont(const FontSpec& font);

class MainWindow : public QWidget, public BoardView {
    Q_OBJECT
  public:
    // Runs the start sequence. With a transport given (tests), no socket is opened.
    MainWindow(AppState& state, SettingsStore& store, Transport* transport = nullptr);
    ~MainWindow() override;

    void layoutBoard();

    Scoreboard& board() { return board_; }
    GridModel& grid() { return grid_; }
    QTableView* table() const { return table_; }
    QLineEdit* titleBox() const { return title_; }
    QList<QLineEdit*> headerBoxes() const { return headers_; }

    void placeHeaderBoxes(const std::array<HeaderPlacement, 6>& boxes) override;
    void showHeaderText(int box, const QByteArray& text) override;

    // The operator's side (interactions.cpp). The format panel edits style #styleNumber with
    // the groups of mask enabled (1 background, 10 text, 100 table); a new one replaces it.
    void openFormatWindow(int mask, int styleNumber);
    void closeFormatWindow();
    // Opening a window that is already open brings it to the front.
    void openCompetitionSettings();
    void closeCompetitionSettings();
    void openAlignmentWindow();
    void closeAlignmentWindow();
    FormatSettingsWindow* formatWindow() const;
    CompetitionSettingsWindow* competitionSettingsWindow() const;
    AlignmentWindow* alignmentWindow() const;
    // The window's background, which the title box shares.
    void setWindowBackground(int32_t bgr);
    // The title box takes style #2's font and colour and is fitted again.
    void applyTitleStyle();
    CellFontSaver& cellFontSaver();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void installInteractions();
    void watchHeaderBox(QLineEdit* box);
    void recordTableSelection();
    void finishCellFontPass();
    void start();
    void titleEdited(const QString& text);
    void headerEdited(QLineEdit* box, const QString& text);
    void cellEdited(int row, int column);
    void setWarningVisible(bool visible);
    void setBackground(QWidget* widget, int32_t bgr);
    void setTextColour(QWidget* widget, int32_t bgr);
    QLineEdit* copyTemplate();

    AppState& state_;
    SettingsStore& store_;
    GridModel grid_;
    Scoreboard board_;
    QLineEdit* title_ = nullptr;
    QLineEdit* template_ = nullptr;
    QList<QLineEdit*> headers_;
    QTableView* table_ = nullptr;
    QLabel* label_ = nullptr;
    QLabel* warning_ = nullptr;
    QTimer* handshake_ = nullptr;
    QTimer* highlight_ = nullptr;
    std::unique_ptr<UdpLink> link_;
    int32_t windowBackground_ = 0;
    QPointer<FormatSettingsWindow> formatWindow_;
    QPointer<CompetitionSettingsWindow> settingsWindow_;
    QPointer<AlignmentWindow> alignmentWindow_;
    CellFontSaver* fontSaver_ = nullptr; // a child; its deletion waits for a running pass
    bool forwardingRelease_ = false;
};

} // namespace sb
