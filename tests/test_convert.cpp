/*
 * Checks the helpers that turn stored and received bytes into numbers, flags and text and back
 * again. The tests share no state; they pass fixed input to free functions and compare the results
 * exactly. Unreadable numbers give 0 instead of an error, but overflow differs by type: integers
 * stop at the 32-bit limits, while reals become 0. For text, decoding can lose bytes that are not
 * valid, so an encoder that is also given the original bytes returns them untouched as long as the
 * text was not edited.
 */
#include "core/convert.h"
#include "core/gbk.h"
#include "core/text.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace sb;
using sbtest::g;

// Leading space and a sign are accepted, and reading stops at the first character that does not
// fit, so "9abc" gives 9. One past the maximum, "2147483648", gives 2147483647 and does not wrap
// to a negative number.
TEST(Convert, IntegersReadTheNumberAtTheStart) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"16746496", 16746496},
                 {"", 0},
                 {"abc", 0},
                 {"-5", -5},
                 {" 12", 12},
                 {"9abc", 9},
                 {"+3", 3},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1},
                 {"2147483648", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(convert::toInt(c.text), c.value) << c.text;
}

// The words nan and inf are refused, so no such value can enter a calculation from text. In "1e"
// the exponent has no digits and is ignored, which leaves 1.
TEST(Convert, RealsReadTheNumberAtTheStartAndOverflowReadsAsZero) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"9.5", 9.5}, {"", 0},     {"abc", 0}, {"-0", 0}, {"nan", 0},   {"inf", 0},
                 {"1e309", 0}, {".5", 0.5}, {"7.", 7},  {"8x", 8}, {"1e2", 100}, {"1e", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(convert::toDouble(c.text), c.value) << c.text;
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the float reader
    // needs a range check of its own.
    EXPECT_EQ(convert::toFloat("1e39"), 0.0f);
    EXPECT_EQ(convert::toFloat("0.01"), 0.01f);
}

TEST(Convert, NumberTexts) {
    EXPECT_EQ(convert::floatText(9.5f), "9.5");
    EXPECT_EQ(convert::floatText(8.0f), "8");
    EXPECT_EQ(convert::floatText(10000.0f), "10000");
    // The nearest float to 0.01 is not exactly 0.01; the text must be the short form, without the
    // stray digits.
    EXPECT_EQ(convert::floatText(0.01f), "0.01");
    // Negative zero loses its sign, so a "-0" is not shown.
    EXPECT_EQ(convert::floatText(-0.0f), "0");
    // Short texts must still carry enough digits to read back as the very same float, which is
    // hard for values such as 1/3.
    for (float v : {0.1f, 1.0f / 3.0f, 123456.789f, 1e-7f, 3.4e38f})
        EXPECT_EQ(convert::toFloat(convert::floatText(v)), v) << v;
    // Scores have four decimals even when these are zeros, unlike floatText, which drops them.
    EXPECT_EQ(convert::scoreText(8.25), "8.2500");
    EXPECT_EQ(convert::scoreText(9.5), "9.5000");
    EXPECT_EQ(convert::scoreText(24), "24.0000");
    EXPECT_EQ(convert::intText(-12), "-12");
}

// Only the word 真 counts as true; "1" does not, although other settings store their switches as 1
// and 0.
TEST(Convert, FlagsAreSetOnlyByTrue) {
    EXPECT_TRUE(convert::toFlag(g("真")));
    EXPECT_FALSE(convert::toFlag("1"));
    EXPECT_FALSE(convert::toFlag(g("假")));
    EXPECT_FALSE(convert::toFlag(""));
    EXPECT_EQ(convert::flagText(true), g("真"));
    EXPECT_EQ(convert::flagText(false), g("假"));
}

TEST(Gbk, RoundTripsAndReplacesInvalidBytes) {
    const QByteArray host = g("主持人");
    EXPECT_EQ(host, QByteArray("\xD6\xF7\xB3\xD6\xC8\xCB"));
    EXPECT_EQ(gbk::decode(host), QString::fromUtf8("主持人"));
    EXPECT_EQ(gbk::encode(QString::fromUtf8("主持人")), host);
    EXPECT_TRUE(gbk::isValid(host));
    // The literal is split because a hex escape takes in every hex digit that follows, and B would
    // become part of \x30.
    const QByteArray invalid("A\xFF\x30"
                             "B");
    EXPECT_FALSE(gbk::isValid(invalid));
    EXPECT_TRUE(gbk::decode(invalid).contains(QChar(0xFFFD)));
    EXPECT_TRUE(gbk::decode(invalid).startsWith(QLatin1Char('A')));
    // A character beyond GBK survives as GB18030 instead of being lost.
    const QString rare = QString::fromUtf8("𠀀");
    EXPECT_EQ(gbk::decode(gbk::encode(rare)), rare);
    // The length is in bytes, not characters: two characters of two bytes each.
    EXPECT_EQ(byteLength(g("标题")), 4);
}

TEST(Text, TruncationTowardZeroSaturates) {
    EXPECT_EQ(truncToInt(93.5), 93);
    // Rounding down would give -3 here.
    EXPECT_EQ(truncToInt(-2.7), -2);
    // A plain cast of a value beyond int, or of NaN, is undefined in C++, so both need a defined
    // result.
    EXPECT_EQ(truncToInt(1e20), 2147483647);
    EXPECT_EQ(truncToInt(std::nan("")), 0);
}

TEST(Gbk, ReadsCodePage936AndKeepsUndecodableBytesWhenUnedited) {
    const QString replacement(QChar(0xFFFD));
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
        bool valid;
    } cases[] = {
        {"euro of code page 936", QByteArray("\x80"), QString::fromUtf8("€"), true},
        {"0x80 as a second byte is not a euro", QByteArray("\x81\x80"), QString::fromUtf8("亐"),
         true},
        {"euro as GB18030 writes it", QByteArray("\xA2\xE3"), QString::fromUtf8("€"), true},
        {"invalid pair", QByteArray("\x81\x20"), replacement + " ", false},
        {"lead byte at the end", QByteArray("ab\xB0"), "ab" + replacement, false},
        {"plain ASCII", QByteArray("Team 7: 9.5"), QStringLiteral("Team 7: 9.5"), true},
        {"GBK text", g("主持人:评委甲"), QString::fromUtf8("主持人:评委甲"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gbk::decode(c.bytes), c.shown);
        EXPECT_EQ(gbk::isValid(c.bytes), c.valid);
        // Text that still equals the decoded original gives back the original bytes. Encoding
        // afresh would turn A2 E3 into 80 and could not restore the pair 81 20, which decodes to a
        // replacement character and a space.
        EXPECT_EQ(gbk::encodeKeeping(gbk::decode(c.bytes), c.bytes), c.bytes);
        // Edited text is encoded afresh.
        const QString edited = gbk::decode(c.bytes) + QString::fromUtf8("分");
        EXPECT_EQ(gbk::encodeKeeping(edited, c.bytes), gbk::encode(edited));
    }
}

TEST(Gbk, EuroIsWrittenAsCodePage936WritesIt) {
    EXPECT_EQ(gbk::encode(QString::fromUtf8("€")), QByteArray("\x80"));
    // Split for the same reason as above: "\x805" would be read as one escape.
    EXPECT_EQ(gbk::encode(QString::fromUtf8("奖金€5")), g("奖金") + "\x80"
                                                                    "5");
    EXPECT_EQ(g("€€"), QByteArray("\x80\x80"));
    // Once the text is edited the old spelling of the euro is not kept, even though that character
    // itself did not change.
    EXPECT_EQ(gbk::encodeKeeping(QString::fromUtf8("€1"), QByteArray("\xA2\xE3")), QByteArray("\x80"
                                                                                              "1"));
}
