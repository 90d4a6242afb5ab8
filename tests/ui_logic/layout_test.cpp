/*
 * Checks AlignRects, AnchorRect and the rounding scale helpers. AlignRects docks items to the top,
 * bottom, left and right of a client rectangle and gives the client item what remains. AnchorRect
 * moves or stretches a rectangle when its parent changes size. MulDivRound and ScaleRect scale by
 * a ratio with rounding.
 */
#include "ui_logic/layout.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(AlignRectsTest, PlacesTopBottomLeftRightThenClient) {
  const Rect client{0, 0, 400, 300};
  const std::vector<AlignItem> items = {
      {alClient, {}},
      {alLeft, RectOf(5, 5, 150, 10)},
      {alBottom, RectOf(0, 0, 10, 35)},
      {alTop, RectOf(0, 0, 10, 50)},
      {alNone, RectOf(7, 8, 9, 10)},
      {alRight, RectOf(0, 0, 20, 1)},
  };
  // Results follow the input order, but placement does not. Top takes 0..50 and bottom takes
  // 265..300 first. Left and right then share the height 50..265, and the client item gets
  // 150..380. The alNone item keeps its own rectangle.
  const auto r = AlignRects(client, items);
  EXPECT_EQ(r[3], (Rect{0, 0, 400, 50}));
  EXPECT_EQ(r[2], (Rect{0, 265, 400, 300}));
  EXPECT_EQ(r[1], (Rect{0, 50, 150, 265}));
  EXPECT_EQ(r[5], (Rect{380, 50, 400, 265}));
  EXPECT_EQ(r[0], (Rect{150, 50, 380, 265}));
  EXPECT_EQ(r[4], RectOf(7, 8, 9, 10));
}

TEST(AlignRectsTest, OversizedItemsNeverCross) {
  // Top takes its 80 pixels, and bottom can only take the 20 that remain. The client item gets an
  // empty rectangle rather than a reversed one.
  const auto r = AlignRects({0, 0, 100, 100}, {{alTop, RectOf(0, 0, 1, 80)}, {alBottom, RectOf(0, 0, 1, 80)}, {alClient, {}}});
  EXPECT_EQ(r[0], (Rect{0, 0, 100, 80}));
  EXPECT_EQ(r[1], (Rect{0, 80, 100, 100}));
  EXPECT_TRUE(r[2].IsEmpty());
}

TEST(AnchorRectTest, StretchesOrMovesByAnchors) {
  const Rect origin = RectOf(10, 20, 30, 40);
  const Size before{200, 100};
  const Size after{250, 130};
  struct Case {
    TAnchors anchors;
    Rect expected;
  } cases[] = {
      {akLeft | akTop, origin},
      {akLeft | akTop | akRight | akBottom, RectOf(10, 20, 80, 70)},
      {akRight | akTop, RectOf(60, 20, 30, 40)},
      {akRight | akBottom, RectOf(60, 50, 30, 40)},
      {akTop | akBottom, RectOf(10, 20, 30, 70)},
  };
  // The parent grows by 50 in width and 30 in height. A right anchor alone moves the left edge
  // from 10 to 60. Left and right together stretch the width from 30 to 80, and top and bottom
  // stretch the height from 40 to 70.
  for (const auto& c : cases) EXPECT_EQ(AnchorRect(origin, before, after, c.anchors), c.expected) << c.anchors;
  // Shrinking past the origin never gives a negative size.
  EXPECT_EQ(AnchorRect(origin, before, {0, 0}, akLeft | akRight | akTop | akBottom).Width(), 0);
}

TEST(ScaleTest, MulDivRoundsHalfAwayFromZero) {
  // 75 * 144 / 96 is 112.5, which rounds to 113. The negative case rounds -16.5 away from zero, to
  // -17.
  EXPECT_EQ(MulDivRound(75, 144, 96), 113);  // 112.5
  EXPECT_EQ(MulDivRound(-11, 144, 96), -17);  // -16.5
  EXPECT_EQ(MulDivRound(8, 120, 96), 10);
  // A zero divisor returns the value unscaled instead of dividing.
  EXPECT_EQ(MulDivRound(5, 1, 0), 5);
  // Scaling by 120/96 = 1.25 turns 10 into 12.5 and then 13, 75 into 93.75 and then 94, and 23
  // into 28.75 and then 29.
  EXPECT_EQ(ScaleRect(RectOf(10, 10, 75, 23), 120, 96), RectOf(13, 13, 94, 29));
}

}  // namespace
}  // namespace nalo
