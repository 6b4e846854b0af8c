#include "inidocument.h"

#include <cstring>

namespace sb {
namespace {

constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The result is a view into the caller's bytes, so it must not outlive them. For all-blank input b
// runs up to e and the view is empty.
QByteArrayView trimmed(QByteArrayView v) {
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// Position of the first single-byte `target` in GBK text, skipping the trail byte of every
// double-byte character ("]" can be the trail byte of a Chinese character); -1 if none.
qsizetype findGbk(QByteArrayView text, qsizetype from, char target) {
    for (qsizetype i = from; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        // A lead byte takes the next byte with it: in the bytes "[", 0x95, 0x5D, "]" a search from
        // 1 skips the 0x5D at index 2 and returns 3. A lead byte that ends the text has no trail
        // byte and is compared like a single byte.
        if (ch >= 0x81 && ch <= 0xFE && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (text[i] == target)
            return i;
    }
    return -1;
}

} // namespace

QByteArrayView IniDocument::bytesOf(Eol eol) {
    switch (eol) {
    case Eol::Cr:
        return "\r";
    case Eol::Lf:
        return "\n";
    case Eol::CrLf:
        return "\r\n";
    case Eol::None:
        break;
    }
    return {};
}

QByteArrayView IniDocument::keep(QByteArray name) {
    added_.push_back(std::move(name));
    return added_.back();
}

IniDocument IniDocument::parse(const QByteArray& source) {
    IniDocument doc;
    doc.source_ = source;
    // The views must outlive the caller's bytes: bytes the array does not own (fromRawData)
    // are copied.
    if (!doc.source_.data_ptr().isMutable())
        doc.source_ = QByteArray(source.constData(), source.size());
    QByteArrayView bytes = doc.source_;
    if (bytes.startsWith(kBom)) {
        doc.bom_ = true;
        bytes = bytes.sliced(kBom.size());
    }
    doc.sections_.emplace_back();
    bool eolKnown = false;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        Line line;
        if (nl < 0) {
            line.read = bytes.sliced(pos);
            pos = bytes.size();
            // A bare CR ending the file belongs to the line ending, not to the value.
            if (line.read.endsWith('\r')) {
                line.read.chop(1);
                line.eol = Eol::Cr;
            }
        } else {
            qsizetype end = nl;
            if (end > pos && bytes[end - 1] == '\r') {
                --end;
                line.eol = Eol::CrLf;
            } else {
                line.eol = Eol::Lf;
            }
            line.read = bytes.sliced(pos, end - pos);
            pos = nl + 1;
            if (!eolKnown) {
                doc.defaultEol_ = line.eol;
                eolKnown = true;
            }
        }

        const QByteArrayView content = trimmed(line.read);
        if (content.startsWith('[')) {
            const qsizetype close = findGbk(content, 1, ']');
            if (close > 0) {
                Section section;
                section.name = trimmed(content.sliced(1, close - 1));
                section.hasHeader = true;
                section.header = std::move(line);
                doc.sectionIndex_.insert(section.name, static_cast<int>(doc.sections_.size()));
                doc.sections_.push_back(std::move(section));
                continue;
            }
        }
        Section& current = doc.sections_.back();
        current.lines.push_back(std::move(line));
        if (!content.startsWith(';') && !content.startsWith('#'))
            doc.indexKeyLine(current, static_cast<int>(current.lines.size()) - 1);
    }
    return doc;
}

void IniDocument::indexKeyLine(Section& section, int lineIndex) {
    Line& line = section.lines[static_cast<size_t>(lineIndex)];
    const QByteArrayView text = line.text();
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return;
    const QByteArrayView key = trimmed(text.first(eq));
    if (key.isEmpty())
        return;
    line.valueOffset = static_cast<int>(eq + 1);
    if (!section.hasHeader)
        return; // keys before any section belong to none
    if (!section.keyIndex.contains(key))
        section.keyIndex.insert(key, lineIndex);
}

QByteArray IniDocument::serialize() const {
    // One exact allocation and plain copies: this runs for every save of the file.
    qsizetype size = bom_ ? kBom.size() : 0;
    for (const Section& s : sections_) {
        if (s.hasHeader)
            size += s.header.text().size() + bytesOf(s.header.eol).size();
        for (const Line& l : s.lines)
            size += l.text().size() + bytesOf(l.eol).size();
    }
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    auto put = [&p](QByteArrayView bytes) {
        if (bytes.isEmpty())
            return;
        std::memcpy(p, bytes.data(), static_cast<size_t>(bytes.size()));
        p += bytes.size();
    };
    if (bom_)
        put(kBom);
    for (const Section& s : sections_) {
        if (s.hasHeader) {
            put(s.header.text());
            put(bytesOf(s.header.eol));
        }
        for (const Line& l : s.lines) {
            put(l.text());
            put(bytesOf(l.eol));
        }
    }
    return out;
}

std::optional<QByteArrayView> IniDocument::value(QByteArrayView section, QByteArrayView key) const {
    const auto s = sectionIndex_.constFind(section);
    if (s == sectionIndex_.cend())
        return std::nullopt;
    const Section& sec = sections_[static_cast<size_t>(*s)];
    const auto k = sec.keyIndex.constFind(key);
    if (k == sec.keyIndex.cend())
        return std::nullopt;
    const Line& line = sec.lines[static_cast<size_t>(*k)];
    return line.text().sliced(line.valueOffset);
}

// Each byte is replaced one for one, so the length stays the same: "a\r\nb" becomes "a", two
// spaces and "b".
QByteArray IniDocument::sanitizeValue(QByteArrayView value) {
    QByteArray clean(value.data(), value.size());
    for (char& ch : clean)
        if (ch == '\r' || ch == '\n' || ch == '\0')
            ch = ' ';
    return clean;
}

void IniDocument::terminate(Line& line) const {
    if (line.eol == Eol::None)
        line.eol = defaultEol_;
    else if (line.eol == Eol::Cr)
        line.eol = Eol::CrLf;
}

// Walks back over the sections to the last stored line, or to the header of a section without
// lines. An empty document has neither, so the caller gets a scratch line, reset on each call,
// whose changes reach no output.
IniDocument::Line& IniDocument::lastLine() {
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (!s->lines.empty())
            return s->lines.back();
        if (s->hasHeader)
            return s->header;
    }
    static thread_local Line none;
    none = Line{};
    return none;
}

bool IniDocument::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    const QByteArray clean = sanitizeValue(value);

    auto s = sectionIndex_.constFind(section);
    if (s == sectionIndex_.cend()) {
        terminate(lastLine());
        Section fresh;
        fresh.name = keep(section.toByteArray());
        fresh.hasHeader = true;
        fresh.header.own = "[" + fresh.name.toByteArray() + "]";
        fresh.header.eol = defaultEol_;
        s = sectionIndex_.insert(fresh.name, static_cast<int>(sections_.size()));
        sections_.push_back(std::move(fresh));
    }
    Section& sec = sections_[static_cast<size_t>(*s)];

    const auto k = sec.keyIndex.constFind(key);
    if (k != sec.keyIndex.cend()) {
        Line& line = sec.lines[static_cast<size_t>(*k)];
        const QByteArrayView text = line.text();
        if (text.sliced(line.valueOffset) == QByteArrayView(clean))
            return false;
        // The key and "=" stay, so a changed line is never empty; a line changed before keeps
        // its bytes' room (a vote changes the same line each time).
        if (line.own.isNull())
            line.own = text.first(line.valueOffset).toByteArray();
        else
            line.own.truncate(line.valueOffset);
        line.own += clean;
        return true;
    }

    // A new key goes after the section's last key line, so comments and blank lines that
    // close the section stay where they are.
    int insertAt = 0;
    for (int i = static_cast<int>(sec.lines.size()) - 1; i >= 0; --i)
        if (sec.lines[static_cast<size_t>(i)].valueOffset >= 0) {
            insertAt = i + 1;
            break;
        }
    terminate(insertAt > 0 ? sec.lines[static_cast<size_t>(insertAt - 1)] : sec.header);
    const QByteArrayView keyName = keep(key.toByteArray());
    Line line;
    line.own = keyName.toByteArray() + "=" + clean;
    line.valueOffset = static_cast<int>(keyName.size() + 1);
    // The new line is the last of the file only if it follows an unterminated last line.
    line.eol = defaultEol_;
    sec.lines.insert(sec.lines.begin() + insertAt, std::move(line));
    for (auto it = sec.keyIndex.begin(); it != sec.keyIndex.end(); ++it)
        if (*it >= insertAt)
            ++*it;
    sec.keyIndex.insert(keyName, insertAt);
    return true;
}

} // namespace sb
