#pragma once
// The main window: the full-screen board with its title, header boxes, table and label. It
// shows the engine's contest and the stored styles; the operator's gestures on it are handed
// on as signals to whoever holds the operator's windows.
#include "board/boardtable.h"
#include "board/geometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace sb {

class AudienceQrBadge;
class WelcomePanel;

QFont toQFont(const FontSpec& font);

class MainWindow : public QWidget, public ContestObserver {
    Q_OBJECT
  public:
    MainWindow(ContestEngine& engine, SettingsStore& store);
    ~MainWindow() override;

    // Reads the styles and lays the board out for the first time.
    void start();
    void layoutBoard();
    // Puts the board on a screen, laid out again when it is showing.
    void placeOnScreen(QScreen* screen);
    // Ctrl+Shift+S: the board moves to the next screen, which is remembered for next time.
    void moveToNextScreen();
    // Stores the board's screen, so the next start uses it.
    void rememberScreen();

    BoardTable& boardTable() { return boardTable_; }
    GridModel& grid() { return boardTable_.grid(); }
    Styles& styles() { return boardTable_.styles(); }
    QTableView* table() const { return table_; }
    QLineEdit* titleBox() const { return title_; }
    QList<QLineEdit*> headerBoxes() const { return headers_; }
    // The table range the operator selected last, for the format panel's range operations.
    CellRange selection() const { return selection_; }

    // The window's background, which the title box shares.
    void setWindowBackground(int32_t bgr);
    // The title box takes style #2's font and colour and is fitted again.
    void applyTitleStyle();
    // A small notice for the operator in the lower left corner, one per id; an empty text
    // takes it away.
    void setNotice(const QString& id, const QString& text);
    // The same, taken away after a while: for what the operator has just done.
    void setPassingNotice(const QString& id, const QString& text);
    // The audience's link as a QR code in the lower right corner, for the hall to scan; the
    // table ends above it. An empty url takes it away.
    void setAudienceQr(const QUrl& url);
    // A first start's greeting in the middle of the board: where the format panel and the
    // terminals' links are, and how to move the board. It goes at the operator's first mouse
    // or key press and is shown once a run.
    void showWelcome();

    void boardRefreshed() override;
    void headerTextChanged(int box, const QByteArray& text) override;
    // Until the next compute: the contestants scored without the drops the switches ask for.
    void computedWithoutDrops(const QList<int>& contestants) override;

  signals:
    // The right button on an element: the format panel for style #styleNumber with the
    // groups of mask enabled (1 background, 10 text, 100 table).
    void formatPanelRequested(int mask, int styleNumber);
    // A left click elsewhere puts the panel away.
    void formatPanelDismissed();
    // The board is about to be read from the file again.
    void aboutToLayout();
    // The window is closing: windows that store on closing must close first.
    void closing();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The board's own words in the language just installed.
    void changeEvent(QEvent* event) override;

  private:
    void screenRemoved(QScreen* screen);
    void installInteractions();
    void recordTableSelection();
    // Ctrl+V on the table: a block from a spreadsheet, from the selection's first cell on.
    void pasteClipboard();
    // Points taken off a contestant: the row's menu, and the window for the amount and reason.
    void openDeductionMenu(int contestant, const QPoint& globalPos);
    void openDeductionWindow(int contestant, const QString& reason);
    void layoutTable(const LayoutGeometry& g);
    void layoutHeaderBoxes(const LayoutGeometry& g);
    // The table as laid out, shortened where the audience's code would cover its cells.
    void placeTable();
    // The title's and the headings' boxes refuse what the cells refuse, with the same notice.
    void refuseUnkeptText(QLineEdit* box);
    void titleEdited(const QString& text);
    void headerEdited(QLineEdit* box, const QString& text);
    void cellEdited(int row, int column);
    void setWarningVisible(bool visible);
    void placeNotices();
    void setBackground(QWidget* widget, int32_t bgr);
    void setTextColour(QWidget* widget, int32_t bgr);
    QLineEdit* copyTemplate();

    ContestEngine& engine_;
    SettingsStore& store_;
    BoardTable boardTable_;
    QLineEdit* title_ = nullptr;
    QLineEdit* template_ = nullptr;
    QList<QLineEdit*> headers_;
    QTableView* table_ = nullptr;
    QLabel* label_ = nullptr;
    QLabel* warning_ = nullptr;
    QList<QLabel*> notices_;
    AudienceQrBadge* audienceQr_ = nullptr;
    QPointer<WelcomePanel> welcome_;
    bool welcomed_ = false;
    QTimer* highlight_ = nullptr;
    int32_t windowBackground_ = 0;
    LayoutGeometry layout_; // the last layout's, before the audience's code takes its room
    int templateLeft_ = 0;
    int templateWidth_ = 0;
    CellRange selection_;
    bool forwardingRelease_ = false;
};

} // namespace sb
