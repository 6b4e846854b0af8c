#pragma once
// What the workbook readers (.xlsx and .ods: zips of XML parts) share: the zip read from memory,
// the guarded XML reader, one budget for a whole file, and the sheet's cells as rows. A workbook
// comes from anyone's file, so every bound on what its bytes can make the reader do is here,
// once, and both formats are held to the same.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

namespace sb {

// The most a workbook may unpack to, all parts read together. A list of contestants is a few
// kilobytes; a zip bomb is refused at this bound, however small it is packed.
inline constexpr qint64 kMaxUnpackedBytes = 16 << 20;
// The memory reading one file may take beyond its unpacked bytes: the parser's buffers and the
// texts, cells and rows it keeps, spent and never counted back, so it bounds the peak.
inline constexpr qint64 kMaxReadingBytes = 64 << 20;
// How deep elements may nest (a real sheet is under 10 deep), and how many characters the text
// of all of a file's XML may come to.
inline constexpr int kMaxXmlDepth = 64;
inline constexpr qint64 kMaxXmlTextCharacters = 8 << 20;
// The most rows with a text, and the furthest column, a sheet may have (a list holds 19).
inline constexpr int kMaxSheetRows = 1000;
inline constexpr int kMaxSheetColumns = 1024;

struct SheetRows {
    QString sheetName;
    QList<QStringList> rows;
};

// One file's bounds, shared by all of its parts: what is unpacked, what the reading spends and
// the characters of text. The first bound passed is the refusal, and it stays.
class WorkbookBudget {
  public:
    // The kind of file, as a refusal names it: ".xlsx 工作簿" and ".xlsx workbook".
    WorkbookBudget(QString kind, QString englishKind)
        : kind_(std::move(kind)), englishKind_(std::move(englishKind)) {}

    bool unpack(qint64 bytes);
    bool spend(qint64 bytes);
    bool text(qint64 characters);
    // What a kept text costs: its characters and its string's own bytes.
    bool keep(const QString& text) { return spend(2 * text.size() + kTextOverhead); }
    // The refusal of a file that is not whole or not of its kind.
    bool damaged(const QString& why);
    bool refuse(const QString& why);

    bool refused() const { return !refusal_.isEmpty(); }
    const QString& refusal() const { return refusal_; }
    const QString& kind() const { return kind_; }

    // What a string, a cell of a sheet and a row cost besides their characters (allocation
    // headers, a map's node), generously.
    static constexpr qint64 kTextOverhead = 64;
    static constexpr qint64 kCellOverhead = 128;
    static constexpr qint64 kRowOverhead = 256;

  private:
    QString kind_, englishKind_;
    QString refusal_;
    qint64 unpacked_ = 0;
    qint64 spent_ = 0;
    qint64 characters_ = 0;
};

// A zip in memory, its parts unpacked within the budget.
class WorkbookZip {
  public:
    WorkbookZip(const QByteArray& bytes, WorkbookBudget& budget);
    ~WorkbookZip();
    WorkbookZip(const WorkbookZip&) = delete;
    WorkbookZip& operator=(const WorkbookZip&) = delete;

    bool open() const;
    // A part's bytes; nullopt when there is no such part, or (budget refused) when it is
    // damaged, encrypted or past the bound.
    std::optional<QByteArray> part(const QString& name);

  private:
    struct Zip;
    std::unique_ptr<Zip> zip_;
    WorkbookBudget& budget_;
};

// QXmlStreamReader on one part, fed in small pieces, that refuses (through the budget) a
// DOCTYPE, which no office program writes and which alone could declare entities, elements
// nested past kMaxXmlDepth and text past the file's bounds. Broken XML is damage.
class WorkbookXml {
  public:
    WorkbookXml(const QByteArray& part, QString partName, WorkbookBudget& budget);

    // The next token; false at the part's end and once anything is refused.
    bool next();
    bool atStart(QLatin1String localName) const {
        return xml_.isStartElement() && xml_.name() == localName;
    }
    bool atEnd(QLatin1String localName) const {
        return xml_.isEndElement() && xml_.name() == localName;
    }
    const QXmlStreamReader& reader() const { return xml_; }
    // The current element's depth, from 1 for the root.
    int depth() const { return depth_; }
    // The text of the element just started, to its end; the children for which skip says so
    // (a phonetic reading, a comment) are left out. Refused past the budget.
    template <typename Skip> std::optional<QString> elementText(Skip skip);
    std::optional<QString> elementText() {
        return elementText([](const QXmlStreamReader&) { return false; });
    }
    // Whether the part was read to its end without a refusal.
    bool whole() const { return ended_ && !budget_.refused(); }

  private:
    bool feed();

    QXmlStreamReader xml_;
    const QByteArray& part_;
    QString partName_;
    WorkbookBudget& budget_;
    qsizetype fed_ = 0;
    int depth_ = 0;
    bool rootClosed_ = false;
    bool ended_ = false;
};

template <typename Skip> std::optional<QString> WorkbookXml::elementText(Skip skip) {
    QString text;
    const int depth = depth_;
    int skipped = 0; // the depth of a child being left out, or 0
    while (next()) {
        if (xml_.isStartElement()) {
            if (!skipped && skip(xml_))
                skipped = depth_;
        } else if (xml_.isEndElement()) {
            if (depth_ + 1 == skipped)
                skipped = 0;
            if (depth_ < depth)
                return budget_.keep(text) ? std::optional<QString>(std::move(text)) : std::nullopt;
        } else if (xml_.isCharacters() && !skipped) {
            text += xml_.text();
        }
    }
    return std::nullopt;
}

// A cell's place, from 0.
struct CellPlace {
    int row = 0, column = 0;
};
// A sheet's cells as a reader finds them, before they become rows.
struct SheetCells {
    QMap<int, QMap<int, QString>> rows; // row → column → text, only cells with a text
    QSet<qint64> mergedAcross;          // the first cells of merges across columns (placeKey)

    // A cell's text, within the sheet's bounds and the budget.
    bool put(int row, int column, const QString& text, WorkbookBudget& budget);
    // A merge from first to last, within the budget.
    bool merge(CellPlace first, CellPlace last, WorkbookBudget& budget);
    static qint64 placeKey(int row, int column) { return qint64(row) << 32 | quint32(column); }
};

// A stored number as people typed it: whole numbers in digits (13800138000, never 1.38E+10),
// others as short as they stay exact.
QString numberText(const QString& stored);
QString numberText(double value); // empty for infinities and NaN
// The rows of the cells: a skipped cell is an empty text and a skipped row left out; a title
// above the list (a row whose only text is one cell merged across columns) is left out.
// nullopt (budget refused) when the rows would not fit in the budget.
std::optional<SheetRows> rowsOf(const SheetCells& cells, WorkbookBudget& budget);

} // namespace sb
