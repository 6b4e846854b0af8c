// QR codes of the terminals' links, checked by their structure: no decoder is at hand.
#include "board/qrcode.h"

#include <gtest/gtest.h>
#include <vector>

using namespace sb;

namespace {

constexpr int kQuiet = 4;

// The modules of a code drawn at scale, quiet zone included, true for black; each module's
// pixels must all be alike.
std::vector<std::vector<bool>> modulesOf(const QImage& image, int scale) {
    const int n = image.width() / scale;
    std::vector<std::vector<bool>> modules(n, std::vector<bool>(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int grey = qGray(image.pixel(x * scale, y * scale));
            EXPECT_TRUE(grey == 0 || grey == 255) << x << "," << y;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (qGray(image.pixel(x * scale + dx, y * scale + dy)) != grey) {
                        ADD_FAILURE() << "module " << x << "," << y << " is not one colour";
                        return modules;
                    }
            modules[y][x] = grey == 0;
        }
    return modules;
}

// A finder pattern (7 × 7: a black ring, a white ring, a black 3 × 3 core) with its white
// separator, at the symbol's module (left, top).
bool finderAt(const std::vector<std::vector<bool>>& m, int left, int top) {
    for (int y = -1; y <= 7; ++y)
        for (int x = -1; x <= 7; ++x) {
            const int ring = std::max(std::abs(2 * x - 6), std::abs(2 * y - 6)) / 2; // 0 centre
            const bool black = ring != 2 && ring != 4;
            if (m[top + y + kQuiet][left + x + kQuiet] != black)
                return false;
        }
    return true;
}

// The version of a symbol of n modules a side, 0 when no version has that size.
int versionOf(int n) {
    return (n - 17) % 4 == 0 && n >= 21 && n <= 177 ? (n - 17) / 4 : 0;
}

TEST(QrCode, FindersInThreeCornersInsideAWhiteQuietZoneAtAnyScale) {
    const QString link = QStringLiteral("http://192.168.1.10:23532/judge/9f2c41d07a6be35581c0");
    for (int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        const QImage image = qrCodeImage(link, scale);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), image.height());
        ASSERT_EQ(image.width() % scale, 0);
        const auto m = modulesOf(image, scale);
        const int n = static_cast<int>(m.size()) - 2 * kQuiet;
        EXPECT_NE(versionOf(n), 0) << n << " modules";
        for (int i = 0; i < n + 2 * kQuiet; ++i)
            for (int q = 0; q < kQuiet; ++q) {
                const int far = n + 2 * kQuiet - 1 - q;
                EXPECT_FALSE(m[q][i] || m[far][i] || m[i][q] || m[i][far]) << i << "," << q;
            }
        EXPECT_TRUE(finderAt(m, 0, 0));
        EXPECT_TRUE(finderAt(m, n - 7, 0));
        EXPECT_TRUE(finderAt(m, 0, n - 7));
        EXPECT_FALSE(finderAt(m, n - 7, n - 7));
        // The timing pattern between the upper finders alternates, black on even modules.
        for (int x = 8; x < n - 8; ++x)
            EXPECT_EQ(m[6 + kQuiet][x + kQuiet], x % 2 == 0) << x;
    }
    EXPECT_EQ(modulesOf(qrCodeImage(link, 3), 3), modulesOf(qrCodeImage(link, 1), 1));
}

TEST(QrCode, TheSmallestVersionThatHoldsTheTextAtLevelM) {
    // Bytes a version holds at level M: 14 in version 1, 26 in version 2, 2331 in version 40.
    // Level L would fit 15 bytes in version 1, level Q not even 14.
    const struct {
        int bytes;
        int version; // 0: too long for any
    } cases[] = {{1, 1}, {14, 1}, {15, 2}, {26, 2}, {27, 3}, {2331, 40}, {2332, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QImage image = qrCodeImage(QString(c.bytes, QLatin1Char('x')));
        if (c.version == 0) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        EXPECT_EQ(versionOf(image.width() - 2 * kQuiet), c.version);
    }
    EXPECT_TRUE(qrCodeImage(QString()).isNull());
    EXPECT_TRUE(qrCodeImage(QStringLiteral("x"), 0).isNull());
    // Chinese text is encoded as UTF-8: three bytes a character.
    EXPECT_EQ(versionOf(qrCodeImage(QString::fromUtf8("观众观众")).width() - 2 * kQuiet), 1);
    EXPECT_EQ(versionOf(qrCodeImage(QString::fromUtf8("观众观众观")).width() - 2 * kQuiet), 2);
}

} // namespace
