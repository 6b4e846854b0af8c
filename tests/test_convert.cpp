#include "core/convert.h"
#include "core/gbk.h"
#include "core/text.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace sb;
using sbtest::g;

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

TEST(Convert, RealsReadTheNumberAtTheStartAndOverflowReadsAsZero) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"9.5", 9.5}, {"", 0},     {"abc", 0}, {"-0", 0}, {"nan", 0},   {"inf", 0},
                 {"1e309", 0}, {".5", 0.5}, {"7.", 7},  {"8x", 8}, {"1e2", 100}, {"1e", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(convert::toDouble(c.text), c.value) << c.text;
    EXPECT_EQ(convert::toFloat("1e39"), 0.0f);
    EXPECT_EQ(convert::toFloat("0.01"), 0.01f);
}

TEST(Convert, NumberTexts) {
    EXPECT_EQ(convert::floatText(9.5f), "9.5");
    EXPECT_EQ(convert::floatText(8.0f), "8");
    EXPECT_EQ(convert::floatText(10000.0f), "10000");
    EXPECT_EQ(convert::floatText(0.01f), "0.01");
    EXPECT_EQ(convert::floatText(-0.0f), "0");
    for (float v : {0.1f, 1.0f / 3.0f, 123456.789f, 1e-7f, 3.4e38f})
        EXPECT_EQ(convert::toFloat(convert::floatText(v)), v) << v;
    EXPECT_EQ(convert::scoreText(8.25), "8.2500");
    EXPECT_EQ(convert::scoreText(9.5), "9.5000");
    EXPECT_EQ(convert::scoreText(24), "24.0000");
    EXPECT_EQ(convert::intText(-12), "-12");
}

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
    const QByteArray invalid("A\xFF\x30"
                             "B");
    EXPECT_FALSE(gbk::isValid(invalid));
    EXPECT_TRUE(gbk::decode(invalid).contains(QChar(0xFFFD)));
    EXPECT_TRUE(gbk::decode(invalid).startsWith(QLatin1Char('A')));
    // A character beyond GBK survives as GB18030 instead of being lost.
    const QString rare = QString::fromUtf8("𠀀");
    EXPECT_EQ(gbk::decode(gbk::encode(rare)), rare);
    EXPECT_EQ(byteLength(g("标题")), 4);
}

TEST(Text, TruncationTowardZeroSaturates) {
    EXPECT_EQ(truncToInt(93.5), 93);
    EXPECT_EQ(truncToInt(-2.7), -2);
    EXPECT_EQ(truncToInt(1e20), 2147483647);
    EXPECT_EQ(truncToInt(std::nan("")), 0);
}
