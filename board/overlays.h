#pragma once
// What lies over the board besides the operator's notices: the audience's QR code in the lower
// right corner and the first start's greeting in the middle.
#include <QFrame>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace sb {

// The audience's link as a framed QR code with a caption, for the hall to scan from the
// projection: about a sixth of the board's height.
class AudienceQrBadge : public QFrame {
    Q_OBJECT
  public:
    explicit AudienceQrBadge(QWidget* board);
    // An empty url hides the badge.
    void setUrl(const QUrl& url);
    QUrl url() const { return url_; }
    // Sized for a board of this size and put in its lower right corner.
    void place(QSize board);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QUrl url_;
    QLabel* code_ = nullptr;
    QLabel* caption_ = nullptr;
    int scale_ = 0; // of the code shown, 0 before one is made
};

// Where the operator's tools are, told once in large type, and the board's language asked for
// (a BoardLanguage: choose stores it). Any mouse press or key press in the program takes it
// away, and the press still does what it does; a press on a language keeps it, in that
// language.
class WelcomePanel : public QFrame {
    Q_OBJECT
  public:
    WelcomePanel(QWidget* board, int language, std::function<void(int)> choose);
    void dismiss();
    // Centred on a board of this size.
    void place(QSize board);
    // The language shown as chosen.
    void showLanguage(int language);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void retranslate();

    QList<QLabel*> lines_;
    QLabel* languageCaption_ = nullptr;
    QList<QPushButton*> languages_;
};

} // namespace sb
