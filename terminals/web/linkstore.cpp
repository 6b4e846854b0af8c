#include "linkstore.h"

#include "core/durablefile.h"
#include "core/settingsstore.h"

#include <QFile>
#include <QRandomGenerator>

namespace sb {
namespace {

// Written by save() and matched by load(), so changing a name orphans the tokens already stored:
// index 0 gives "host", 3 gives "judge3".
QByteArray keyOf(int index) {
    return index == 0 ? QByteArrayLiteral("host") : "judge" + QByteArray::number(index);
}

bool wellFormed(QByteArrayView token) {
    if (token.size() != 32)
        return false;
    // Lower case only, as toHex() writes it; find() compares bytes, so case matters.
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

QByteArray LinkStore::randomToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

LinkStore::LinkStore(const QString& settingsPath) : path_(pathFor(settingsPath)) {}

QString LinkStore::pathFor(const QString& settingsPath) {
    return settingsPath + QStringLiteral(".links");
}

bool LinkStore::load(QString* error) {
    // A file that cannot be read whole (not a plain file, too large) gets new links, as a
    // missing one does: its tokens are lost either way, and the board must not wait on it.
    const FileBytes read = readWholeFile(path_, kMaxFileBytes);
    QFile file(path_);
    if (read.exists && read.unreadable.isEmpty()) {
        for (const QByteArray& line : read.bytes.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            const QByteArray value = line.mid(eq + 1).trimmed();
            for (int i = 0; eq > 0 && i < kLinks; ++i)
                if (line.left(eq).trimmed() == keyOf(i) && wellFormed(value))
                    tokens_[i] = value;
        }
        // A file someone made readable to others is closed again.
        if ((file.permissions() &
             ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)) != 0)
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    bool made = false;
    for (QByteArray& token : tokens_)
        if (token.isEmpty()) {
            token = randomToken();
            made = true;
        }
    return !made || save(error);
}

QByteArray LinkStore::token(LinkId id) const {
    return id.judge >= 0 && id.judge < kLinks ? tokens_[id.judge] : QByteArray();
}

std::optional<LinkId> LinkStore::find(QByteArrayView token) const {
    int found = -1;
    for (int i = 0; i < kLinks; ++i) {
        const QByteArray& mine = tokens_[i];
        // A wrong length counts as a difference from the start, so 33 characters that begin with a
        // valid token still fail.
        unsigned difference = token.size() == mine.size() ? 0u : 1u;
        for (qsizetype k = 0; k < mine.size(); ++k)
            difference |= static_cast<unsigned char>(mine[k]) ^
                          static_cast<unsigned char>(k < token.size() ? token[k] : 0);
        // Before load() the slots are empty, and an empty token would otherwise match them.
        if (difference == 0 && !mine.isEmpty())
            found = i;
    }
    if (found < 0)
        return std::nullopt;
    return LinkId{found};
}

bool LinkStore::renew(LinkId id, QString* error) {
    if (id.judge < 0 || id.judge >= kLinks)
        return false;
    // Replaced in memory first: if the save fails, the new token still holds for this run while
    // the file keeps its previous content.
    tokens_[id.judge] = randomToken();
    return save(error);
}

bool LinkStore::save(QString* error) {
    QByteArray text = "# The board's private terminal links. Anyone with a token can use it.\n";
    for (int i = 0; i < kLinks; ++i)
        text += keyOf(i) + '=' + tokens_[i] + '\n';
    // Private before the first token is written into it.
    return durable::replacePrivate(path_, text, error).has_value();
}

} // namespace sb
