/*
 * Checks the geometry helpers behind beveled panels, shapes and picture buttons: which frames and
 * lines a bevel draws, how a shape's outline is inset by its pen, and where a button puts its
 * picture and caption. All results are plain rectangles, lines and enums, so every case compares
 * exact coordinates.
 */
#include "ui_logic/figures.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(BevelFiguresTest, BoxNestsOneFramePerWidthFrameIsAlwaysOne) {
  // A box nests one frame per unit of width, each inset one pixel: width 3 on 40 by 30 ends at {2,
  // 2, 38, 28}. A frame shape draws one frame whatever the width, and no lines.
  const auto box = BevelFiguresFor(bsBox, 3, 40, 30);
  ASSERT_EQ(box.frames.size(), 3u);
  EXPECT_EQ(box.frames[0], (Rect{0, 0, 40, 30}));
  EXPECT_EQ(box.frames[2], (Rect{2, 2, 38, 28}));
  for (int w : {1, 3, 7}) {
    const auto frame = BevelFiguresFor(bsFrame, w, 40, 30);
    ASSERT_EQ(frame.frames.size(), 1u);
    EXPECT_EQ(frame.frames[0], (Rect{0, 0, 40, 30}));
    EXPECT_TRUE(frame.lines.empty());
  }
}

TEST(BevelFiguresTest, LinesPerShape) {
  const int w = 50, h = 20;
  struct Case {
    TNaloBevelShape shape;
    std::vector<Line> lines;
  } cases[] = {
      {bsTopLine, {{{0, 0}, {w, 0}}, {{0, 1}, {w, 1}}}},
      {bsBottomLine, {{{0, h - 1}, {w, h - 1}}, {{0, h - 2}, {w, h - 2}}}},
      {bsLeftLine, {{{0, 0}, {0, h}}, {{1, 0}, {1, h}}}},
      {bsRightLine, {{{w - 1, 0}, {w - 1, h}}, {{w - 2, 0}, {w - 2, h}}}},
      {bsLeftRight, {{{0, 0}, {0, h}}, {{1, 0}, {1, h}}, {{w - 1, 0}, {w - 1, h}}, {{w - 2, 0}, {w - 2, h}}}},
      {bsTopBottom, {{{0, 0}, {w, 0}}, {{0, 1}, {w, 1}}, {{0, h - 1}, {w, h - 1}}, {{0, h - 2}, {w, h - 2}}}},
      {bsSpacer, {}},
  };
  for (const auto& c : cases) {
    // Width 2 gives two parallel lines per edge. Bottom and right lines start at h - 1 and w - 1
    // and move inward; no shape here produces frames.
    const auto f = BevelFiguresFor(c.shape, 2, w, h);
    EXPECT_EQ(f.lines, c.lines) << c.shape;
    EXPECT_TRUE(f.frames.empty());
  }
}

TEST(BevelFiguresTest, HugeWidthStaysBounded) {
  // A huge width is capped by the size. A height of 6 allows 3 nested frames, or 6 lines per edge
  // and 12 in all. A zero size draws no frames.
  EXPECT_EQ(BevelFiguresFor(bsBox, 2000000000, 10, 6).frames.size(), 3u);
  EXPECT_EQ(BevelFiguresFor(bsTopBottom, 2000000000, 10, 6).lines.size(), 12u);
  EXPECT_TRUE(BevelFiguresFor(bsBox, 5, 0, 0).frames.empty());
}

TEST(ShapeOutlineTest, InsetsByPenAndCentresSquares) {
  // For a pen p of at least 1, the outline is inset by p / 2 and each side shrinks by p - 1, so
  // pen 4 on 65 by 40 gives 2, 2, 62, 37. A circle becomes a centred square of the smaller side:
  // pen 3 on 100 by 40 gives 98 by 38, shifted by (98 - 38) / 2. With no corner size a round rect
  // uses a quarter of the height. A pen wider than the shape leaves width 0.
  auto o = ShapeOutlineFor(stRectangle, 65, 65, 1, 0);
  EXPECT_EQ(o.rect, RectOf(0, 0, 65, 65));
  o = ShapeOutlineFor(stRectangle, 65, 40, 0, 0);  // no pen: no inset, no extra pixel
  EXPECT_EQ(o.rect, RectOf(0, 0, 65, 40));
  o = ShapeOutlineFor(stRectangle, 65, 40, 4, 0);
  EXPECT_EQ(o.rect, RectOf(2, 2, 62, 37));
  o = ShapeOutlineFor(stCircle, 100, 40, 3, 0);
  EXPECT_EQ(o.rect, RectOf(1 + (98 - 38) / 2, 1, 38, 38));
  EXPECT_EQ(ShapeOutlineFor(stRoundRect, 80, 40, 1, 0).cornerSize, 40 / 4);
  EXPECT_EQ(ShapeOutlineFor(stRoundRect, 80, 40, 1, 6).cornerSize, 13);
  EXPECT_EQ(ShapeOutlineFor(stRectangle, 1, 1, 50, 0).rect.Width(), 0);
}

TEST(ButtonLayoutTest, PicturePlacement) {
  const Rect r{0, 0, 100, 50};
  const Size pic{16, 10};
  struct Case {
    TNaloButtonLayout layout;
    Point at;
  } cases[] = {
      {blCenter, {42, 20}}, {blLeft, {2, 20}},  {blTopLeft, {2, 2}},     {blTop, {42, 2}},       {blTopRight, {82, 2}},
      {blRight, {82, 20}},  {blBottomRight, {82, 38}}, {blBottom, {42, 38}}, {blBottomLeft, {2, 38}},
  };
  // In a 100 by 50 rect with margin 2, a 16 by 10 picture centres at (100 - 16) / 2 = 42 and (50 -
  // 10) / 2 = 20. At the far edges it sits at 100 - 2 - 16 = 82 and 50 - 2 - 10 = 38.
  for (const auto& c : cases) EXPECT_EQ(PlacePicture(r, pic, c.layout, 2), RectOf(c.at.x, c.at.y, 16, 10)) << c.layout;
}

TEST(ButtonLayoutTest, CaptionSpaceAndAlignment) {
  const Rect r{0, 0, 100, 50};
  const Rect pic = RectOf(2, 20, 16, 10);
  // Beside a side picture the caption takes the rest from the picture's edge: right of 2 + 16 =
  // 18, or left of 82. For a corner layout the space also keeps the 2 margin on every side. Each
  // dimming step adds 25 percent.
  EXPECT_EQ(CaptionSpaceBeside(r, pic, blLeft, 2), (Rect{18, 0, 100, 50}));
  EXPECT_EQ(CaptionSpaceBeside(r, RectOf(82, 20, 16, 10), blRight, 2), (Rect{0, 0, 82, 50}));
  EXPECT_EQ(CaptionSpaceBeside(r, RectOf(2, 2, 16, 10), blTopLeft, 2), (Rect{20, 2, 98, 48}));
  EXPECT_TRUE(CaptionBesidePicture(blTop));
  EXPECT_FALSE(CaptionBesidePicture(blCenter));
  EXPECT_FALSE(CaptionBesidePicture(blBottomRight));
  EXPECT_EQ(CaptionHAlign(blBottomRight), HAlign::kRight);
  EXPECT_EQ(CaptionVAlign(blBottomRight), VAlign::kBottom);
  EXPECT_EQ(CaptionHAlign(blTop), HAlign::kCenter);
  EXPECT_EQ(CaptionVAlign(blLeft), VAlign::kCenter);
  EXPECT_EQ(DimmingPercent(1), 25);
  EXPECT_EQ(DimmingPercent(4), 100);
}

}  // namespace
}  // namespace nalo
