// Bad input from terminals and from settings files: the board neither crashes nor writes
// anything the message may not change, and the file stays readable.
#include "board/mainwindow.h"
#include "contestfixture.h"
#include "core/inidocument.h"

#include <QMap>
#include <QRegularExpression>
#include <functional>

using namespace sb;
using sbtest::Contest;
using sbtest::g;
using sbtest::StartedBoard;
using sbtest::TempSettings;
using sbtest::u;

namespace {

// An INI reader written independently of the board's: every line must be blank, a comment,
// a section header or key=value; returns section/key -> value, or nothing if a line is none.
std::optional<QMap<QByteArray, QByteArray>> readIndependently(const QByteArray& file) {
    QMap<QByteArray, QByteArray> values;
    QByteArray section;
    QByteArray body = file;
    // Left in place, the mark would keep the first line from starting with '[', and a header there
    // would be rejected.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    for (QByteArray line : body.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // One CR before the LF is part of the line end; any other is a stray break that a
        // different reader might split on.
        if (line.contains('\r'))
            return std::nullopt;
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
            continue;
        if (t.startsWith('[') && t.endsWith(']')) {
            section = t.mid(1, t.size() - 2);
            continue;
        }
        // GBK second bytes start at 0x40, so a '=' byte (0x3D) is never half of a character. A
        // line with no '=' or with nothing before it makes the whole file unreadable.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QByteArray key = section + "/" + line.left(eq).trimmed();
        // The first of two equal keys wins: 全评委数=3 followed by 全评委数=15 reads as 3.
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1));
    }
    return values;
}

// Keys whose value differs between two files.
QList<QByteArray> changedKeys(const QMap<QByteArray, QByteArray>& before,
                              const QMap<QByteArray, QByteArray>& after) {
    QList<QByteArray> changed;
    // The marker default makes a key that is new in the second file count as changed even when its
    // value is empty.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key(), "\x01missing") != it.value())
            changed.append(it.key());
    // Catches keys that were dropped, which the first loop cannot see. From {a=1, b=2} to {a=1,
    // c=} the result is c, then b.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed.append(it.key());
    return changed;
}

// Builds the same section/name form that readIndependently uses for its map keys, so the two can
// be compared directly.
QByteArray key(const SettingKey& k) {
    return k.section + "/" + k.name;
}

} // namespace

TEST_F(Contest, BadMessagesCrashNothingAndWriteOnlyTheirOwnKeys) {
    select(2);
    // Longer than a UDP datagram over IPv4 can carry (65507 bytes, the size of the next one);
    // receiveBytes hands it straight to the adapter, so no socket limits it.
    const QByteArray huge(64 * 1024, '9');
    const QByteArray biggest(65507, 'x');
    // Keys a message may change with row 2 current (board row 3): its mark cells, its vote
    // cell, its drop designations, header box 1's text, and where the contest stands.
    QList<QByteArray> allowed{key(keys::droppedHighest(3)), key(keys::droppedLowest(3)),
                              key(keys::styleText(5)),      key(keys::currentContestant()),
                              key(keys::markingClosed()),   key(keys::shownScores())};
    // Columns 3 to 5 stand under the three judges' names that the fixture puts in row 1; column 6
    // follows them.
    for (int c = 3; c <= 6; ++c)
        allowed.append(key(keys::cellValue(3, c)));

    std::vector<QByteArray> messages;
    const char* commands[] = {"主持人:请求加入",   "主持人:序号",       "主持人:索引",
                              "主持人:去除最高分", "主持人:去除最低分", "主持人:计算得分",
                              "评委:请求加入1",    "评委:得分:甲",      "观众:请求加入2",
                              "观众:支持选手"};
    // Each is appended to every command. They cover missing and extra fields, numbers at and past
    // limits (2147483648 is one more than a 32-bit int holds, 1e309 is beyond a double), line
    // breaks, and INI punctuation. The last two give their length, without which the one with a
    // NUL would end at that byte.
    const QByteArray arguments[] = {"",
                                    ":",
                                    "::",
                                    ": ",
                                    ": 2",
                                    ":-1",
                                    ":0",
                                    ":19",
                                    ":20",
                                    ":2147483648",
                                    ":abc",
                                    ":1e309",
                                    ":-0",
                                    ":nan",
                                    ":inf",
                                    ":9.5:extra:fields",
                                    ":\r\n[x]\r\nk=v",
                                    ":[",
                                    ":=",
                                    ": 9 ",
                                    ":" + huge,
                                    QByteArray(":\xFF\xFE\x81", 4),
                                    QByteArray(":2\0:3", 5)};
    for (const char* command : commands)
        for (const QByteArray& argument : arguments)
            messages.push_back(g(command) + argument);
    messages.push_back(biggest);
    messages.push_back(g("评委:得分:甲:") + biggest);
    messages.push_back(QByteArray("\xD6\xF7\xB3", 3)); // a cut-off 主持人
    messages.push_back(g("评委:得分::9"));
    messages.push_back(g("评委:得分:甲:9\r\n[表头参数]\r\n全参赛队数=99"));

    for (const QByteArray& message : messages) {
        // An earlier message may have moved the contest to another row, and the allowed keys hold
        // for row 2 only. Selecting before the snapshot also keeps the selection's own writes out
        // of the comparison.
        select(2);
        const auto before = readIndependently(dir->read());
        ASSERT_TRUE(before);
        receiveBytes(message);
        const QByteArray file = dir->read();
        const auto after = readIndependently(file);
        ASSERT_TRUE(after) << "unreadable after " << u(message.left(60));
        // The allowed keys are an upper bound: a message that changes nothing passes too.
        for (const QByteArray& changed : changedKeys(*before, *after))
            EXPECT_TRUE(allowed.contains(changed))
                << u(changed) << " changed by " << u(message.left(60));
        // The fixture's file has no such key, so finding one would mean that a message had added a
        // line of its own.
        EXPECT_EQ(after->value(key(keys::teamCount()), "none"), "none");
        // A fresh store reads the file from disk, so the board's own parser has to accept it as
        // well as the independent one.
        SettingsStore again(dir->path());
        ASSERT_TRUE(again.load());
        EXPECT_EQ(again.read(keys::cellValue(1, 3)), g("甲")) << "judges' names stay";
    }
    // A mark with a line break is kept on its line.
    receive("评委:得分:甲:9\r\n[表头参数]\r\n全参赛队数=99");
    // The value comes from a fresh store; 99 here would mean that the text after the line break
    // had become a setting.
    EXPECT_EQ(stored(keys::teamCount()), "10");
}

// Each file gets its own directory and board. The board is declared after the directory, so it is
// destroyed first, while its settings file still exists.
TEST(BadSettingsFiles, TheBoardStartsAndHandlesMessagesWithAnyOfThem) {
    const char* files[] = {
        "[表头参数]\r\n全参赛队数=0\r\n",
        "[表头参数]\r\n全参赛队数=21\r\n",
        "[表头参数]\r\n全参赛队数=-5\r\n",
        "[表头参数]\r\n全参赛队数=abc\r\n",
        "[表头参数]\r\n全评委数=16\r\n",
        "[表头参数]\r\n全评委数=-1\r\n",
        "[表头参数]\r\n全评委数=3\r\n显示数值1OOXX3=甲\r\n全参赛队",
        "[表头参数]\r\n全评委数=3\r\n全评委数=15\r\n",
        "\xEF\xBB\xBF[表头参数]\r\n全评委数=3\r\n",
        "[表头参数]\n全评委数=3\n[参数]\n字体大小2=-400\n字体大小5=99999\n",
        "[表头参数]\r\n全参赛队数=20\r\n全评委数=15\r\n全是否显示观众支持=7\r\n",
        "garbage without sections\n=\n[\n]]]\n[参数\n",
    };
    for (const char* content : files) {
        TempSettings dir;
        dir.write(g(content));
        // Some of the files are malformed from the start, such as the one cut off at 全参赛队 with no
        // '='. Only those readable at first must still be readable at the end.
        const bool readableBefore = readIndependently(dir.read()).has_value();
        StartedBoard started(dir.path());
        MainWindow& window = started.window;
        window.layoutBoard();
        // The bounds hold whatever count the file asks for, be it 0, 21, -5 or abc.
        EXPECT_LE(window.grid().rows(), 20) << content;
        EXPECT_GE(window.grid().rows(), 1) << content;
        EXPECT_LE(window.grid().columns(), 20) << content;
        for (const char* m :
             {"主持人:请求加入:1", "主持人:序号:19", "评委:得分:甲:9", "观众:支持选手:1",
              "主持人:去除最高分:9", "主持人:计算得分", "主持人:初始化"}) {
            started.app.terminals().beginBatch();
            started.app.terminals().datagram(g(m));
            started.app.terminals().endBatch();
        }
        if (readableBefore) {
            EXPECT_TRUE(readIndependently(dir.read()).has_value()) << content;
        }
        // In GBK the header [表头参数] is exactly 10 bytes, two brackets and four two-byte characters,
        // so for files that open with it this compares the whole header.
        EXPECT_TRUE(dir.read().startsWith(g(content).left(10))) << "the file is kept, not rebuilt";
    }
}
