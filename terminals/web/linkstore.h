#pragma once
// The private links of the host and the judges: a random token each, made per settings file
// and kept in a file of the board's own beside it, never in the settings file the earlier
// program reads. Only the user may read that file.
#include <QByteArray>
#include <QString>
#include <optional>

namespace sb {

// Whose link: the host (judge 0) or a judge's column, from 1.
struct LinkId {
    int judge = 0;
    bool isHost() const { return judge == 0; }
    bool operator==(const LinkId&) const = default;
};

class LinkStore {
  public:
    explicit LinkStore(const QString& settingsPath);
    // 决赛.ini keeps its links in 决赛.ini.links.
    static QString pathFor(const QString& settingsPath);
    // Sixteen tokens and their keys are under a kilobyte: a larger file is not one of ours.
    static constexpr qint64 kMaxFileBytes = 64 << 10;
    QString path() const { return path_; }

    // Reads the file and makes the tokens that are missing; the file is written when one was
    // made. False, with what is wrong, when it cannot be written: the links still work in
    // this run.
    bool load(QString* error = nullptr);
    // The token of a link (32 hex digits, 128 random bits).
    QByteArray token(LinkId id) const;
    // Whose token this is. Every token is compared, in time that does not depend on where
    // the first difference lies.
    std::optional<LinkId> find(QByteArrayView token) const;
    // A new token; the old one stops working at once.
    bool renew(LinkId id, QString* error = nullptr);

    static constexpr int kLinks = 16; // the host and 15 judges

    // 128 random bits from the system's secure source, as 32 hex digits.
    static QByteArray randomToken();

  private:
    bool save(QString* error);
    QString path_;
    QByteArray tokens_[kLinks];
};

} // namespace sb
