/*
 * Checks GradientFillRect, which fills a rectangle from one colour to another. It draws either
 * through the system gradient function or, under ScopedGradientFillOverride(nullptr), in bands
 * computed by GradientBands. The fallback tests compare each pixel along the gradient axis with
 * those bands. The system-function tests check only the ends, the uniform rows or columns, and a
 * tolerance. For goHorizontal the colour changes from top to bottom, so rows are uniform; for
 * goVertical it changes from left to right.
 */
#include "controls/gradient.h"

#include <gtest/gtest.h>

#include "controls/graphics.h"
#include "ui_logic/gradient_bands.h"

namespace nalo {
namespace {

constexpr TColor kFrom = MakeColor(204, 217, 234);
constexpr TColor kTo = MakeColor(30, 57, 91);

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(c); }

TEST(GradientFillRectTest, EqualColoursArePlainFill) {
  // Runs once with the system function and once without it. Equal colours must give one plain fill
  // in both runs, with the right and bottom edges, 25 and 15, lying outside.
  for (GradientFillFn fn : {SystemGradientFill(), GradientFillFn(nullptr)}) {
    ScopedGradientFillOverride use(fn);
    MemoryBitmap bitmap(30, 20);
    bitmap.Fill(RGB(1, 2, 3));
    GradientFillRect(bitmap.Dc(), {5, 5, 25, 15}, kFrom, kFrom, goHorizontal, gtRound1);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 30; ++x) {
        const bool inside = x >= 5 && x < 25 && y >= 5 && y < 15;
        ASSERT_EQ(bitmap.Pixel(x, y), inside ? Rgb(kFrom) : RGB(1, 2, 3)) << x << "," << y;
      }
    }
  }
}

TEST(GradientFillRectTest, SystemColoursAreResolved) {
  MemoryBitmap bitmap(4, 4);
  GradientFillRect(bitmap.Dc(), {0, 0, 4, 4}, kClBtnFace, kClBtnFace, goVertical, gtLinear);
  EXPECT_EQ(bitmap.Pixel(2, 2), ::GetSysColor(COLOR_BTNFACE));
}

// Without the system function every type is drawn in bands exactly as computed.
TEST(GradientFillRectTest, FallbackBandsFollowTheFormulas) {
  ScopedGradientFillOverride fallback(nullptr);
  // The cases include a 1 x 1 rectangle, spans of 2 and 3 pixels, and spans of 300 and 600 along
  // the gradient axis.
  struct Case {
    TGradientOrientation orientation;
    TGradientType type;
    int width, height;
  } cases[] = {
      {goHorizontal, gtLinear, 12, 10}, {goHorizontal, gtRound1, 12, 10}, {goHorizontal, gtRound2, 7, 300},
      {goVertical, gtLinear, 40, 3},    {goVertical, gtRound1, 1, 1},     {goVertical, gtRound2, 600, 2},
  };
  for (const auto& c : cases) {
    MemoryBitmap bitmap(c.width + 4, c.height + 4);
    bitmap.Fill(RGB(1, 2, 3));
    GradientFillRect(bitmap.Dc(), RectOf(2, 2, c.width, c.height), kFrom, kTo, c.orientation, c.type);
    // Pixels are sampled on the middle line across the gradient axis. For goHorizontal 12 x 10, x
    // stays at 2 + 6 = 8 and y runs from 2 to 11.
    const int span = c.orientation == goHorizontal ? c.height : c.width;
    const auto bands = GradientBands(span, kFrom, kTo, c.type);
    for (const auto& band : bands) {
      for (int offset = band.start; offset < band.end; ++offset) {
        const int x = c.orientation == goHorizontal ? 2 + c.width / 2 : 2 + offset;
        const int y = c.orientation == goHorizontal ? 2 + offset : 2 + c.height / 2;
        ASSERT_EQ(bitmap.Pixel(x, y), Rgb(band.color)) << c.type << " at " << offset;
      }
    }
    // First band is ColorFrom for every type; the linear last band is ColorTo.
    const COLORREF first = c.orientation == goHorizontal ? bitmap.Pixel(2 + c.width / 2, 2) : bitmap.Pixel(2, 2 + c.height / 2);
    EXPECT_EQ(first, Rgb(kFrom)) << c.type;
    if (c.type == gtLinear) {
      // The rectangle starts at 2, so its last row or column is 2 + size − 1 = 1 + size.
      const COLORREF last = c.orientation == goHorizontal ? bitmap.Pixel(2 + c.width / 2, 1 + c.height) : bitmap.Pixel(1 + c.width, 2 + c.height / 2);
      EXPECT_EQ(last, Rgb(kTo));
    }
    EXPECT_EQ(bitmap.Pixel(1, 1), RGB(1, 2, 3));  // nothing outside the rectangle
    EXPECT_EQ(bitmap.Pixel(c.width + 2, c.height + 2), RGB(1, 2, 3));
  }
}

TEST(GradientFillRectTest, Round1TenPixelsStartsAtColorFromWithoutSystemFunction) {
  ScopedGradientFillOverride fallback(nullptr);
  MemoryBitmap bitmap(5, 10);
  GradientFillRect(bitmap.Dc(), {0, 0, 5, 10}, kFrom, kTo, goHorizontal, gtRound1);
  EXPECT_EQ(bitmap.Pixel(0, 0), Rgb(kFrom));
  EXPECT_EQ(bitmap.Pixel(4, 0), Rgb(kFrom));
  EXPECT_NE(bitmap.Pixel(0, 9), Rgb(kFrom));
}

// Skips where the system function is absent. Its far end is compared within 6 per channel rather
// than exactly.
TEST(GradientFillRectTest, SystemFunctionRunsTopToBottomForHorizontal) {
  if (!SystemGradientFill()) GTEST_SKIP() << "msimg32 GradientFill missing";
  MemoryBitmap bitmap(8, 64);
  GradientFillRect(bitmap.Dc(), {0, 0, 8, 64}, kFrom, kTo, goHorizontal, gtLinear);
  EXPECT_EQ(bitmap.Pixel(3, 0), Rgb(kFrom));
  EXPECT_EQ(bitmap.Pixel(0, 0), bitmap.Pixel(7, 0));  // rows are uniform
  const COLORREF last = bitmap.Pixel(3, 63);
  EXPECT_NEAR(GetRValue(last), RedOf(kTo), 6);
  EXPECT_NEAR(GetBValue(last), BlueOf(kTo), 6);
  // Columns for goVertical.
  MemoryBitmap wide(64, 4);
  GradientFillRect(wide.Dc(), {0, 0, 64, 4}, kFrom, kTo, goVertical, gtLinear);
  EXPECT_EQ(wide.Pixel(0, 2), Rgb(kFrom));
  EXPECT_EQ(wide.Pixel(40, 0), wide.Pixel(40, 3));
  EXPECT_NEAR(GetGValue(wide.Pixel(63, 1)), GreenOf(kTo), 6);
}

}  // namespace
}  // namespace nalo
