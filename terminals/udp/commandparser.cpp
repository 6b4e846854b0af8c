#include "commandparser.h"

#include "contest/scoring.h"
#include "core/convert.h"
#include "core/gbk.h"
#include "core/sheettext.h"
#include "terminals/hallnet/messages.h"

namespace sb {
namespace {

bool is(const Fields& f, const QByteArray& role, const QByteArray& command) {
    return f.size() >= 2 && f[0] == QByteArrayView(role) && f[1] == QByteArrayView(command);
}

// Makes a deep copy, so a command stays valid after the receive buffer behind the view is reused.
QByteArray bytes(QByteArrayView field) {
    return QByteArray(field.data(), field.size());
}

void parseJoin(const Fields& f, Commands& out) {
    // A missing third field is kept apart from a number, so the receiver can tell a plain join
    // from one that names a row.
    if (is(f, msg::host(), GBK("请求加入")))
        out.append(HostJoin{f.size() >= 3 ? std::optional(convert::toInt(f[2])) : std::nullopt});
    else if (is(f, msg::judge(), GBK("请求加入1")))
        out.append(JudgeJoin{});
    else if (is(f, msg::audience(), GBK("请求加入2")))
        out.append(AudienceJoin{});
}

void parseSelect(const Fields& f, Commands& out) {
    if (f.size() < 3 || f[0] != QByteArrayView(msg::host()))
        return;
    if (f[1] == QByteArrayView(msg::selectWord()) || f[1] == QByteArrayView(GBK("请求加入")) ||
        f[1] == QByteArrayView(GBK("索引")))
        out.append(SelectContestant{convert::toInt(f[2])});
}

} // namespace

Commands parseCommands(const Fields& f) {
    Commands out;
    if (f.isEmpty())
        return out;
    parseJoin(f, out);
    parseSelect(f, out);
    if (f.size() >= 3 && is(f, msg::host(), msg::dropHighestWord()))
        out.append(DropMark{DropKind::Highest, saturatedFloat(convert::toDouble(f[2]))});
    else if (f.size() >= 3 && is(f, msg::host(), msg::dropLowestWord()))
        out.append(DropMark{DropKind::Lowest, saturatedFloat(convert::toDouble(f[2]))});
    else if (is(f, msg::host(), msg::initialiseWord()))
        out.append(Initialise{});
    else if (is(f, msg::host(), msg::computeWord()))
        out.append(Compute{});
    else if (f.size() >= 4 && is(f, msg::judge(), msg::markWord()) &&
             textRefusal(gbk::decode(f[3])).isEmpty())
        // A mark goes into a cell as sent, so it is held to the rule for text typed into one.
        out.append(JudgeMark{bytes(f[2]), bytes(f[3])});
    else if (is(f, msg::audience(), msg::voteWord()))
        out.append(Vote{f.size() >= 3 ? std::optional(bytes(f[2])) : std::nullopt});
    return out;
}

} // namespace sb
