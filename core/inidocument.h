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

  private:
    struct Line {
        QByteArray raw;       // without its line ending
        QByteArray eol;       // "\r\n", "\n", or empty for an unterminated last line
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
    void indexKeyLine(Section& section, int lineIndex);

    QByteArray bom_;
    QByteArray defaultEol_ = "\r\n";
    std::vector<Section> sections_; // sections_[0] holds the lines before any header
    QHash<QByteArray, int> sectionIndex_;
};

} // namespace sb
