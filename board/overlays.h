#pragma once
// What lies over the board besides the operator's notices: the audience's QR code in the lower
// right corner and the first start's greeting in the middle.
#include <QFrame>
#include <QUrl>

class QLabel;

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

  private:
    QUrl url_;
    QLabel* code_ = nullptr;
    QLabel* caption_ = nullptr;
    int scale_ = 0; // of the code shown, 0 before one is made
};

// Where the operator's tools are, told once in large type. Any mouse press or key press in the
// program takes it away, and the press still does what it does.
class WelcomePanel : public QFrame {
    Q_OBJECT
  public:
    explicit WelcomePanel(QWidget* board);
    void dismiss();
    // Centred on a board of this size.
    void place(QSize board);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QList<QLabel*> lines_;
};

} // namespace sb
