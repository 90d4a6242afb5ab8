/*
 * Renders TNaloBevel and TNaloShape onto bitmaps and checks single pixels against the colours each
 * control was given. Every test builds a control on a fresh test form, sets its bounds and drawing
 * properties, then calls test::Render with a ground colour. A pixel the control did not paint
 * reads back as that ground colour. RingIs checks a whole inset outline at once, which lets the
 * bevel tests check a border ring by ring.
 */
#include <gtest/gtest.h>

#include "controls/bevel.h"
#include "controls/shape.h"
#include "controls_test_support.h"

namespace nalo {
namespace {

// No test draws in this colour, so a pixel equal to it shows the control left that spot unpainted.
constexpr COLORREF kGround = RGB(1, 2, 3);
constexpr TColor kLine = MakeColor(200, 10, 10);

// Pixels of the outline of the rectangle inset by k on every side.
bool RingIs(const MemoryBitmap& b, int k, COLORREF color) {
  // Walks the top and bottom rows across the inset width, then the left and right columns down the
  // inset height, and stops at the first mismatch. For k = 0 on a 40 x 30 bitmap, that is rows 0
  // and 29 and columns 0 and 39.
  const int w = b.Width(), h = b.Height();
  for (int x = k; x < w - k; ++x) {
    if (b.Pixel(x, k) != color || b.Pixel(x, h - 1 - k) != color) return false;
  }
  for (int y = k; y < h - k; ++y) {
    if (b.Pixel(k, y) != color || b.Pixel(w - 1 - k, y) != color) return false;
  }
  return true;
}

TEST(NaloBevelTest, BoxDrawsOneFramePerWidthFrameAlwaysOne) {
  auto form = test::MakeForm();
  TNaloBevel bevel(form.get());
  bevel.SetBounds(10, 10, 40, 30);
  bevel.SetColor(kLine);
  bevel.SetShape(bsBox);
  bevel.SetBevelWidth(3);
  auto b = test::Render(bevel, kGround);
  // With bevel width 3, the box fills rings 0, 1 and 2. The streamed k names the ring that failed.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(RingIs(*b, k, RGB(200, 10, 10))) << k;
  EXPECT_TRUE(RingIs(*b, 3, kGround));  // transparent inside
  EXPECT_EQ(b->Pixel(20, 15), kGround);

  // The width is still 3, but the frame draws only ring 0, so ring 1 must show the ground.
  bevel.SetShape(bsFrame);
  b = test::Render(bevel, kGround);
  EXPECT_TRUE(RingIs(*b, 0, RGB(200, 10, 10)));
  EXPECT_TRUE(RingIs(*b, 1, kGround));
}

TEST(NaloBevelTest, LineShapesDrawWhereTheirNameSays) {
  auto form = test::MakeForm();
  TNaloBevel bevel(form.get());
  bevel.SetBounds(0, 0, 20, 12);
  bevel.SetColor(kLine);
  bevel.SetBevelWidth(2);
  const COLORREF line = RGB(200, 10, 10);
  struct Case {
    TNaloBevelShape shape;
    Point on;
    Point off;
  } cases[] = {
      {bsTopLine, {5, 1}, {5, 2}},     {bsBottomLine, {5, 10}, {5, 9}}, {bsLeftLine, {1, 5}, {2, 5}},
      {bsRightLine, {18, 5}, {17, 5}}, {bsLeftRight, {19, 5}, {5, 0}},  {bsTopBottom, {5, 11}, {0, 5}},
      {bsSpacer, {-1, -1}, {0, 0}},
  };
  for (const auto& c : cases) {
    bevel.SetShape(c.shape);
    auto b = test::Render(bevel, kGround);
    if (c.on.x >= 0) {
      EXPECT_EQ(b->Pixel(c.on.x, c.on.y), line) << c.shape;
    }
    EXPECT_EQ(b->Pixel(c.off.x, c.off.y), kGround) << c.shape;
  }
}

TEST(NaloBevelTest, PaintsInsideItsParentAtItsBounds) {
  auto form = test::MakeForm(100, 80);
  form->SetColor(kClWhite);
  TNaloBevel bevel(form.get());
  bevel.SetBounds(10, 20, 30, 30);
  bevel.SetColor(kLine);
  MemoryBitmap b(100, 80);
  form->PaintTo(b.Dc(), 0, 0);
  // A bevel at (10, 20) of size 30 x 30 covers x 10..39 and y 20..49, so (39, 49) is its last
  // pixel. (25, 35) lies inside the outline, where the form's white shows through.
  EXPECT_EQ(b.Pixel(10, 20), RGB(200, 10, 10));
  EXPECT_EQ(b.Pixel(39, 49), RGB(200, 10, 10));
  EXPECT_EQ(b.Pixel(9, 20), RGB(255, 255, 255));
  EXPECT_EQ(b.Pixel(25, 35), RGB(255, 255, 255));
}

TEST(NaloShapeTest, WhiteBandWithoutOutlineIsPlainFill) {
  auto form = test::MakeForm();
  TNaloShape shape(form.get());
  // These are the size the shape has before SetBounds is called.
  EXPECT_EQ(shape.Width(), 65);
  EXPECT_EQ(shape.Height(), 65);
  shape.SetBounds(0, 0, 50, 20);
  shape.SetColor(kClWhite);
  // psClear leaves no outline, so every one of the 50 x 20 pixels must be the white fill. ASSERT
  // stops at the first bad pixel instead of reporting hundreds.
  shape.SetPen({kClBlack, 1, psClear});
  auto b = test::Render(shape, kGround);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 50; ++x) ASSERT_EQ(b->Pixel(x, y), RGB(255, 255, 255)) << x << "," << y;
  }
}

TEST(NaloShapeTest, GradientVerticalRunsTopToBottomInsideTheOutline) {
  auto form = test::MakeForm();
  TNaloShape shape(form.get());
  shape.SetBounds(0, 0, 40, 30);
  shape.SetColor(MakeColor(255, 0, 0));
  shape.SetColorGradient(MakeColor(0, 0, 255));
  shape.SetGradient(true);
  shape.SetPen({kClBlack, 1, psSolid});
  auto b = test::Render(shape, kGround);
  EXPECT_EQ(b->Pixel(0, 0), RGB(0, 0, 0));    // outline
  EXPECT_EQ(b->Pixel(39, 29), RGB(0, 0, 0));
  // Rows 1 and 28 are the first and last rows inside the 1-pixel outline of a 30-pixel height.
  const COLORREF top = b->Pixel(20, 1), bottom = b->Pixel(20, 28);
  EXPECT_GT(GetRValue(top), GetRValue(bottom));
  EXPECT_LT(GetBValue(top), GetBValue(bottom));
  EXPECT_EQ(b->Pixel(2, 15), b->Pixel(37, 15));  // rows, not columns
}

TEST(NaloShapeTest, EllipseLeavesTheCornersAlone) {
  auto form = test::MakeForm();
  TNaloShape shape(form.get());
  shape.SetBounds(0, 0, 40, 40);
  shape.SetShape(stCircle);
  shape.SetColor(MakeColor(0, 128, 0));
  shape.SetGradient(true);
  shape.SetColorGradient(MakeColor(0, 128, 0));
  auto b = test::Render(shape, kGround);
  // With equal gradient ends, the fill is solid green. (1, 1) lies outside the circle inscribed in
  // 40 x 40, so it keeps the ground.
  EXPECT_EQ(b->Pixel(1, 1), kGround);
  EXPECT_EQ(b->Pixel(20, 20), RGB(0, 128, 0));
}

}  // namespace
}  // namespace nalo
