#pragma once
// A byte-exact profile (INI) document: sections, key=value lines, and every other line kept
// as it was, so a write changes one value and leaves the rest of the file untouched.
#include <QByteArray>
#include <QHash>
#include <optional>
#include <vector>

namespace sb {

class IniDocument {
  public:
    static IniDocument parse(QByteArrayView bytes);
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
                visit(s.name, it.key(), QByteArrayView(line.raw).sliced(line.valueOffset));
            }
        }
    }

  private:
    struct Line {
        QByteArray raw;       // without its line ending
        QByteArray eol;       // "\r\n", "\n"; for the file's last line also "\r" or empty
        int valueOffset = -1; // where the value starts in a key line
    };
    struct Section {
        QByteArray name;
        bool hasHeader = false;
        Line header;
        std::vector<Line> lines;
        QHash<QByteArray, int> keyIndex; // first occurrence of each key
    };

    Line& lastLine();
    // Gives a line that ended the file a line ending, before a line is added after it.
    void terminate(Line& line) const;
    void indexKeyLine(Section& section, int lineIndex);

    QByteArray bom_;
    QByteArray defaultEol_ = "\r\n";
    std::vector<Section> sections_; // sections_[0] holds the lines before any header
    QHash<QByteArray, int> sectionIndex_;
};

} // namespace sb
