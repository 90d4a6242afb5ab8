/*
 * Checks GradientBands and BlendColors. GradientBands splits a span of pixels into touching colour
 * bands that run from a first colour to a last one, on a straight line (linear) or along a cosine
 * or sine curve (the two round types). BlendColors mixes two colours by a percentage weight. The
 * tests fix the band count, the band bounds and the band colours with traced numbers.
 */
#include "ui_logic/gradient_bands.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nalo {
namespace {

// The two colours differ in every component and in both directions: red and blue fall, green
// rises. This puts the signed, truncating interpolation to work.
constexpr TColor kFrom = MakeColor(204, 217, 234);
constexpr TColor kTo = MakeColor(10, 250, 100);

TEST(GradientBandsTest, BandsCoverTheSpanWithoutGapsForEveryType) {
  for (TGradientType type : {gtLinear, gtRound1, gtRound2}) {
    for (int span : {1, 2, 3, 10, 255, 256, 257, 1000}) {
      const auto bands = GradientBands(span, kFrom, kTo, type);
      ASSERT_FALSE(bands.empty());
      EXPECT_EQ(bands.front().start, 0);
      EXPECT_EQ(bands.back().end, span);
      // The band count is the span capped at 256. A span of 10 gives 10 bands, and spans of 256,
      // 257 and 1000 all give 256.
      EXPECT_EQ(bands.size(), static_cast<size_t>(std::min(span, 256)));
      for (size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].start, bands[i - 1].end);
    }
  }
  // A zero or negative span yields no bands rather than failing.
  EXPECT_TRUE(GradientBands(0, kFrom, kTo, gtLinear).empty());
  EXPECT_TRUE(GradientBands(-5, kFrom, kTo, gtLinear).empty());
}

TEST(GradientBandsTest, LinearRunsFromFirstToLastColour) {
  const auto bands = GradientBands(10, kFrom, kTo, gtLinear);
  EXPECT_EQ(bands.front().color, kFrom);
  EXPECT_EQ(bands.back().color, kTo);
  // Band 3 of 10: from + 3 * (to - from) / 9, truncated towards zero.
  EXPECT_EQ(bands[3].color, MakeColor(204 + 3 * (10 - 204) / 9, 217 + 3 * (250 - 217) / 9, 234 + 3 * (100 - 234) / 9));
}

TEST(GradientBandsTest, OnePixelIsOneBandInTheFirstColour) {
  for (TGradientType type : {gtLinear, gtRound1, gtRound2}) {
    const auto bands = GradientBands(1, kFrom, kTo, type);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].color, kFrom) << type;
  }
}

TEST(GradientBandsTest, RoundTypesFollowCosineAndSine) {
  const int n = 10;
  const auto round1 = GradientBands(n, kFrom, kTo, gtRound1);
  const auto round2 = GradientBands(n, kFrom, kTo, gtRound2);
  EXPECT_EQ(round1.front().color, kFrom);  // starts exactly at the first colour
  EXPECT_EQ(round2.front().color, kFrom);
  for (int i = 0; i < n; ++i) {
    // The curve factor is scaled to thousandths and rounded. Round1 is checked as the last colour
    // minus c times the difference. At i = 0, c is 1000, so red is 10 - 1000 * (10 - 204) / 1000 =
    // 204, which is exactly the first colour.
    const int c = static_cast<int>(std::lround(1000.0 * std::cos(i * 3.14159265358979323846 / 2 / n)));
    const int s = static_cast<int>(std::lround(1000.0 * std::sin(i * 3.14159265358979323846 / 2 / n)));
    EXPECT_EQ(RedOf(round1[i].color), 10 - c * (10 - 204) / 1000) << i;
    EXPECT_EQ(BlueOf(round1[i].color), 100 - c * (100 - 234) / 1000) << i;
    EXPECT_EQ(GreenOf(round2[i].color), 217 + s * (250 - 217) / 1000) << i;
  }
}

TEST(GradientBandsTest, LongSpanUsesBandsOfMultiplyThenDivideBounds) {
  const auto bands = GradientBands(600, kFrom, kTo, gtLinear);
  ASSERT_EQ(bands.size(), 256u);
  // Band i ends at (i + 1) * 600 / 256, multiplied before dividing. Band 0 ends at 2, and band 100
  // ends at 60600 / 256 = 236, not the 2 * 101 = 202 that dividing first would give.
  EXPECT_EQ(bands[0].end, 600 / 256);
  EXPECT_EQ(bands[100].end, 101 * 600 / 256);
}

TEST(BlendColorsTest, WeightsPerComponent) {
  const TColor hot = MakeColor(255, 0, 100);
  const TColor normal = MakeColor(0, 255, 200);
  EXPECT_EQ(BlendColors(hot, normal, 0), normal);
  EXPECT_EQ(BlendColors(hot, normal, 100), hot);
  // The result matches (hot * w + normal * (100 - w)) / 100 per component. Red is 255 * 25 / 100 =
  // 63, green is 255 * 75 / 100 = 191, and blue is (2500 + 15000) / 100 = 175.
  EXPECT_EQ(BlendColors(hot, normal, 25), MakeColor(63, 191, 175));
  // A weight above 100 still gives the hot colour, so the weight is held to the 0..100 range.
  EXPECT_EQ(BlendColors(hot, normal, 250), hot);
}

}  // namespace
}  // namespace nalo
