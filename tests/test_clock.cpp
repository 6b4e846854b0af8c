// The performance clock: the durations a person types, and the engine's clock on a time source
// the test moves, with what the record, the settings file and the results keep of it.
#include "contest/clock.h"

#include <gtest/gtest.h>

using namespace sb;

namespace {

TEST(ClockDuration, TypedFormsAreTakenAndBadOnesRefusedWithAReason) {
    const struct {
        const char* typed;
        int64_t ms; // 0: refused
        const char* reason = nullptr;
    } cases[] = {
        {"5:00", 300'000},
        {" 4:37 ", 277'000},
        {"0:01", 1'000},
        {"99:59", kClockMostMs},
        {"300", 300'000},
        {"90s", 90'000},
        {"90 S", 90'000},
        {"5m", 300'000},
        {"0", 0, "时长不能为零"},
        {"0:00", 0, "时长不能为零"},
        {"0s", 0, "时长不能为零"},
        {"-1:00", 0, "时长不能为负"},
        {"-30", 0, "时长不能为负"},
        {"100:00", 0, "时长最长为 99:59"},
        {"6000", 0, "时长最长为 99:59"},
        {"999999", 0, "时长最长为 99:59"},
        {"", 0, "时长须写作"},
        {"abc", 0, "时长须写作"},
        {"5:60", 0, "时长须写作"},
        {"5:5", 0, "时长须写作"},
        {":30", 0, "时长须写作"},
        {"1:2:3", 0, "时长须写作"},
        {"5.5", 0, "时长须写作"},
        {"9999999999999", 0, "时长须写作"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto parsed = parseClockDuration(c.typed);
        if (c.ms) {
            ASSERT_TRUE(std::holds_alternative<int64_t>(parsed));
            EXPECT_EQ(std::get<int64_t>(parsed), c.ms);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            EXPECT_TRUE(std::get<QString>(parsed).startsWith(QString::fromUtf8(c.reason)))
                << std::get<QString>(parsed).toStdString();
        }
    }
}

} // namespace
