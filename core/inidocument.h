#pragma once
// A byte-exact profile (INI) document: sections, key=value lines, and every other line kept
// as it was, so a write changes one value and leaves the rest of the file untouched.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <deque>
#include <optional>
#include <vector>

namespace sb {

class IniDocument {
  public:
    static IniDocument parse(const QByteArray& bytes);
    static IniDocument parse(QByteArrayView bytes) { return parse(bytes.toByteArray()); }
    QByteArray serialize() const;

    // The value of the first such key in the first such section; names compare byte-exact.
    std::optional<QByteArrayView> value(QByteArrayView section, QByteArrayView key) const;

    // Sets a value, creating the section and the key as needed. A CR, LF or NUL inside the
    // value is written as a space, so no value can add or change another line. Returns
    // whether the document changed.
    bool setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    static QByteArray sanitizeValue(QByteArrayView value);

    // Calls visit(section, key, value) for the first occurrence of every key of every section.
    template <typename Visit> void forEachValue(Visit&& visit) const {
        for (const Section& s : sections_) {
            if (!s.hasHeader || sectionIndex_.value(s.name, -1) != &s - sections_.data())
                continue;
            for (auto it = s.keyIndex.cbegin(); it != s.keyIndex.cend(); ++it) {
                const Line& line = s.lines[static_cast<size_t>(*it)];
                visit(QByteArray(s.name.data(), s.name.size()),
                      QByteArray(it.key().data(), it.key().size()),
                      line.text().sliced(line.valueOffset));
            }
        }
    }

  private:
    // A line's ending; the file's last line may have none, or a lone CR.
    enum class Eol : unsigned char { None, Cr, Lf, CrLf };
    static QByteArrayView bytesOf(Eol eol);

    // Lines, names and keys are views of the bytes as read (source_) or of names added since
    // (added_), which neither change nor move: a file of thousands of keys is read with a
    // handful of allocations. A line that is changed keeps its own bytes.
    struct Line {
        QByteArrayView text() const { return own.isNull() ? read : QByteArrayView(own); }
        QByteArrayView read; // without its line ending
        QByteArray own;      // null until the line is changed; a changed line is never empty
        Eol eol = Eol::None;
        int valueOffset = -1; // where the value starts in a key line
    };
    struct Section {
        QByteArrayView name;
        bool hasHeader = false;
        Line header;
        std::vector<Line> lines;
        QHash<QByteArrayView, int> keyIndex; // first occurrence of each key
    };

    Line& lastLine();
    // Gives a line that ended the file a line ending, before a line is added after it.
    void terminate(Line& line) const;
    void indexKeyLine(Section& section, int lineIndex);
    // A name that stays where it is for the document's life.
    QByteArrayView keep(QByteArray name);

    QByteArray source_;
    std::deque<QByteArray> added_;
    bool bom_ = false;
    Eol defaultEol_ = Eol::CrLf;
    std::vector<Section> sections_; // sections_[0] holds the lines before any header
    QHash<QByteArrayView, int> sectionIndex_;
};

} // namespace sb
