#include "boardview.h"

#include "contest/columnmap.h"
#include "contest/judgenames.h"
#include "contest/results.h"
#include "core/gbk.h"
#include "terminals/web/snapshots.h"

#include <QJsonArray>

namespace sb {
namespace {

// Decodes the board's GBK bytes; a field that is already a QString must not pass through here.
QString text(const QByteArray& gbkText) {
    return gbk::decode(gbkText);
}

// 0x00BBGGRR as the pages' "#rrggbb".
QString css(int32_t bgr) {
    // Unsigned, so the shifts are well defined for a negative value too. Red is the lowest byte
    // and comes out first: 0x00FF8000 gives "#0080ff". The top byte is ignored.
    const auto v = static_cast<uint32_t>(bgr);
    return QStringLiteral("#%1%2%3")
        .arg(v & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((v >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((v >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QJsonObject font(const BoardViewFont& f) {
    return {{QStringLiteral("face"), text(f.face)},
            {QStringLiteral("px"), f.pixels},
            {QStringLiteral("bits"), static_cast<int>(f.bits)}};
}

QJsonObject box(const BoardViewBox& b) {
    QJsonObject o{{QStringLiteral("visible"), b.visible},
                  {QStringLiteral("rect"), QJsonArray{b.left, b.top, b.width, b.height}},
                  {QStringLiteral("text"), text(b.text)},
                  {QStringLiteral("colour"), css(b.colour)},
                  {QStringLiteral("font"), font(b.font)},
                  {QStringLiteral("align"), b.alignment}};
    // A negative value means no background and leaves the key out; passed to css, -1 would turn
    // into a solid "#ffffff".
    if (b.background >= 0)
        o.insert(QStringLiteral("background"), css(b.background));
    return o;
}

QJsonArray numbers(const std::vector<int>& values) {
    QJsonArray out;
    for (int v : values)
        out.append(v);
    return out;
}

// The current contestant as the lower third shows them.
QJsonObject current(const ContestState& s) {
    const int n = s.currentRow;
    if (n < 1 || n >= s.rows())
        return {};
    const int r = n + 1;
    const ColumnMap map(s.settings);
    const BoardColumns& columns = map.columns();
    // Which marks are dropped, as the results and the board strike them out.
    const ContestantResult result = resultsOf(s, 0, {}).contestants.value(n - 1);
    const QList<QByteArray> headings = judgeHeadings(s);
    const QList<QByteArray> names = judgeNames(headings);
    QJsonArray marks;
    for (int j = 1; j <= columns.judges(); ++j) {
        QJsonObject mark{{QStringLiteral("heading"), text(headings[j - 1])},
                         {QStringLiteral("name"), text(names[j - 1])},
                         {QStringLiteral("mark"), text(s.cell(r, BoardColumns::judge(j)).text)}};
        const ContestantResult::Mark given = result.marks.value(j - 1);
        if (given.droppedHighest || given.droppedLowest)
            mark.insert(QStringLiteral("dropped"), given.droppedHighest ? QStringLiteral("highest")
                                                                        : QStringLiteral("lowest"));
        marks.append(mark);
    }
    QJsonObject o{{QStringLiteral("n"), n},
                  {QStringLiteral("name"), text(s.cell(r, BoardColumns::kContestant).text)},
                  {QStringLiteral("marks"), marks},
                  {QStringLiteral("computed"), s.markingClosed}};
    if (map.shows(BoardColumns::kUnit))
        o.insert(QStringLiteral("unit"), text(s.cell(r, BoardColumns::kUnit).text));
    // Points taken off show as soon as they are: the hall has seen them given.
    if (const QString deducted = deductedText(s, n); !deducted.isEmpty())
        o.insert(QStringLiteral("deducted"), deducted);
    // Score and rank only once computed for this contestant: before that the cells still hold
    // the last computation's.
    if (s.markingClosed) {
        if (map.shows(columns.score()))
            o.insert(QStringLiteral("score"), text(s.cell(r, columns.score()).text));
        if (map.shows(columns.rank()))
            o.insert(QStringLiteral("rank"), text(s.cell(r, columns.rank()).text));
    }
    return o;
}

} // namespace

// Title is GBK and goes out beside the board under its own key, apart from the title box, which
// has its own text and style. The view and the state should describe the same moment, since the
// table comes from one and the current contestant from the other.
QJsonObject viewerSnapshot(const BoardView& view, const ContestState& state,
                           const QByteArray& title) {
    QJsonArray headings;
    for (const BoardViewBox& b : view.headings)
        headings.append(box(b));
    QJsonArray rows;
    for (const auto& row : view.cells) {
        QJsonArray cells;
        // Each cell is an array without keys to keep a large table small on the wire, so position
        // carries the meaning: text, background, text colour, font, alignment. Changing the order
        // here means changing the pages that read it.
        for (const BoardViewCell& c : row)
            cells.append(QJsonArray{text(c.text), css(c.background), css(c.colour), font(c.font),
                                    c.alignment});
        rows.append(cells);
    }
    // The widths and heights are sent as lists parallel to the cells: entry i of "columns" belongs
    // to the cell at position i in each row.
    QJsonObject table{{QStringLiteral("rect"), QJsonArray{view.tableLeft, view.tableTop,
                                                          view.tableWidth, view.tableHeight}},
                      {QStringLiteral("background"), css(view.tableBackground)},
                      {QStringLiteral("grid"), css(view.gridColour)},
                      {QStringLiteral("margin"), view.cellMargin},
                      {QStringLiteral("columns"), numbers(view.columnWidths)},
                      {QStringLiteral("rows"), numbers(view.rowHeights)},
                      {QStringLiteral("cells"), rows}};
    // Lengths stay in the board's own pixels; "size" is what a page divides by to scale them. The
    // blink row counts from 0 in the table, and -1 is passed on as it is to mean none.
    QJsonObject board{
        {QStringLiteral("size"), QJsonArray{view.width, view.height}},
        {QStringLiteral("background"), css(view.background)},
        {QStringLiteral("title"), box(view.title)},
        {QStringLiteral("headings"), headings},
        {QStringLiteral("label"), box(view.label)},
        {QStringLiteral("table"), table},
        {QStringLiteral("blink"), QJsonObject{{QStringLiteral("row"), view.blinkRow},
                                              {QStringLiteral("on"), css(view.blinkOn)},
                                              {QStringLiteral("off"), css(view.blinkOff)},
                                              {QStringLiteral("ms"), view.blinkMs}}}};
    // The key is missing when no code is displayed. Its link, path and caption are already
    // QStrings, so they skip the GBK decoding.
    if (view.code)
        board.insert(
            QStringLiteral("code"),
            QJsonObject{{QStringLiteral("rect"),
                         QJsonArray{view.codeLeft, view.codeTop, view.codeWidth, view.codeHeight}},
                        {QStringLiteral("link"), view.codeLink},
                        {QStringLiteral("modules"), view.codeModules},
                        {QStringLiteral("path"), view.codePath},
                        {QStringLiteral("caption"), view.codeCaption},
                        {QStringLiteral("captionPx"), view.codeCaptionPixels}});
    // The "t" entry names the kind of message. The reveal time is converted from seconds to
    // milliseconds, so 3 becomes 3000.
    return {{QStringLiteral("t"), QStringLiteral("state")},
            {QStringLiteral("title"), text(title)},
            {QStringLiteral("board"), board},
            {QStringLiteral("current"), current(state)},
            // How long /overlay reveals a computation for the current contestant.
            {QStringLiteral("revealMs"), revealSecondsOf(state.settings) * 1000}};
}

} // namespace sb
