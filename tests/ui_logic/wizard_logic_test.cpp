/*
 * Checks the wizard's pure layout and navigation helpers by feeding them plain numbers and
 * comparing the results with values traced by hand. The helpers cover the default button, the
 * placement of the navigation buttons, page index movement, the title and page regions, the step
 * lists in the advanced, simple and indented styles, background picture placement, the step border
 * lines, even scaling and antialiased line pixels. None of the helpers needs a window, so each
 * case is a direct call. Several cases pass INT_MIN, INT_MAX or zero to show that the results stay
 * within kWizardCoordLimit instead of overflowing.
 */
#include "ui_logic/wizard_logic.h"

#include <gtest/gtest.h>

#include <climits>

namespace nalo {
namespace {

// Builds a button bitmask by OR-ing ButtonBit of each listed kind; an empty list gives 0, which
// the table below uses for "nothing visible" or "nothing enabled".
constexpr TNaloWizardButtonSet Set(std::initializer_list<TNaloWizardButtonKind> kinds) {
  TNaloWizardButtonSet s = 0;
  for (auto k : kinds) s |= ButtonBit(k);
  return s;
}

// Next wins when it is both visible and enabled, then Finish under the same test, else -1; in the
// fourth row Next is enabled but hidden, so Finish is chosen.
TEST(WizardLogicTest, DefaultButtonIsNextElseFinishWhenVisibleAndEnabled) {
  struct Case {
    TNaloWizardButtonSet visible, enabled;
    int expected;
  } cases[] = {
      {Set({bkBack, bkNext, bkCancel}), Set({bkBack, bkNext, bkCancel}), bkNext},
      {Set({bkNext, bkFinish}), Set({bkNext, bkFinish}), bkNext},
      {Set({bkNext, bkFinish}), Set({bkFinish}), bkFinish},           // Next disabled
      {Set({bkFinish}), Set({bkNext, bkFinish}), bkFinish},           // Next hidden
      {Set({bkNext, bkCancel}), Set({bkCancel}), -1},                 // licence page before acceptance
      {Set({bkNext, bkFinish}), 0, -1},
      {0, Set({bkNext, bkFinish}), -1},
  };
  // The masks are printed as ints so a failing row can be told apart from the others.
  for (const Case& c : cases) EXPECT_EQ(DefaultButtonFor(c.visible, c.enabled), c.expected) << int(c.visible) << "/" << int(c.enabled);
}

// Every button is 75 by 27 and hidden unless set. Cancel's x of 510 is 600 - 15 - 75. Next lies 75
// + 5 further left, plus its own right margin of 10, at 420. Back lies another 75 + 5 left, at
// 340, which is also the leftmost edge.
TEST(WizardLogicTest, ButtonsStandRightAlignedWithMarginsAndSpace) {
  std::array<NavButtonMetrics, kWizardButtonCount> b{};
  for (auto& m : b) m = {false, 75, 27, 0, 0};
  b[bkBack].visible = b[bkNext].visible = b[bkCancel].visible = true;
  b[bkNext].marginRight = 10;
  b[bkBack].marginLeft = 10;
  const int width = 600;
  NavButtonsLayout l = LayoutNavButtons(width, 55, 15, 5, true, b);
  EXPECT_EQ(width - l.position[bkCancel].x, 90);
  EXPECT_EQ(width - l.position[bkNext].x, 180);
  EXPECT_EQ(width - l.position[bkBack].x, 260);
  // Vertical centring uses integer halves: 55 / 2 - 27 / 2 = 27 - 13 = 14.
  EXPECT_EQ(l.position[bkNext].y, 55 / 2 - 27 / 2);
  EXPECT_EQ(l.leftmost, width - 260);
  EXPECT_FALSE(l.placed[bkStart]);
  EXPECT_FALSE(l.placed[bkFinish]);

  // Without margins in use the buttons' own margins count for nothing.
  l = LayoutNavButtons(width, 55, 15, 5, false, b);
  // With margins off, Next moves back to 510 - 5 - 75 = 430 and Back to 350.
  EXPECT_EQ(width - l.position[bkNext].x, 170);
  EXPECT_EQ(width - l.position[bkBack].x, 250);

  // Order is fixed by kind: Help is rightmost, Start leftmost.
  for (auto& m : b) m.visible = true;
  // With every kind visible and a right distance of 8, the loop below checks that x grows strictly
  // with the kind's value.
  l = LayoutNavButtons(width, 35, 8, 5, false, b);
  for (int k = bkStart; k < bkHelp; ++k) EXPECT_LT(l.position[k].x, l.position[k + 1].x) << k;
  // Help, the highest kind, takes the slot at the right edge: 600 - 8 - 75 = 517.
  EXPECT_EQ(l.position[bkHelp].x, width - 8 - 75);
}

// Next and Back raise the event and name the neighbouring page, but at either end they do neither.
// Start targets page 0. Finish, Cancel and Help raise the event with no target. With no pages and
// index -1, nothing happens.
TEST(WizardLogicTest, BackAndNextMoveOnePageAndStopAtTheEnds) {
  struct Case {
    TNaloWizardButtonKind kind;
    int index, count;
    bool raise;
    int target;
  } cases[] = {
      {bkNext, 0, 3, true, 1},  {bkNext, 2, 3, false, -1}, {bkBack, 2, 3, true, 1},   {bkBack, 0, 3, false, -1},
      {bkStart, 2, 3, true, 0}, {bkFinish, 1, 3, true, -1}, {bkCancel, 1, 3, true, -1}, {bkHelp, 0, 1, true, -1},
      {bkNext, -1, 0, false, -1}, {bkBack, -1, 0, false, -1},
  };
  for (const Case& c : cases) {
    const ButtonClickPlan p = PlanButtonClick(c.kind, c.index, c.count);
    EXPECT_EQ(p.raiseEvent, c.raise) << c.kind << " at " << c.index;
    EXPECT_EQ(p.targetIndex, c.target) << c.kind << " at " << c.index;
  }
}

// An index of -1 counts as lying before the first page for Next and after the last for Previous,
// so both wrap into range. With zero pages both give -1.
TEST(WizardLogicTest, NextPageAndPreviousPageGoRound) {
  EXPECT_EQ(WrapNextIndex(0, 3), 1);
  EXPECT_EQ(WrapNextIndex(2, 3), 0);
  EXPECT_EQ(WrapNextIndex(-1, 3), 0);
  EXPECT_EQ(WrapNextIndex(0, 0), -1);
  EXPECT_EQ(WrapPreviousIndex(1, 3), 0);
  EXPECT_EQ(WrapPreviousIndex(0, 3), 2);
  EXPECT_EQ(WrapPreviousIndex(-1, 3), 2);
  EXPECT_EQ(WrapPreviousIndex(0, 0), -1);
  // After a removal the index stays where it is unless it now points past the end; then it drops
  // to the last page, or to -1 when none are left.
  EXPECT_EQ(IndexAfterRemoval(1, 3), 1);
  EXPECT_EQ(IndexAfterRemoval(3, 3), 2);
  EXPECT_EQ(IndexAfterRemoval(0, 0), -1);
  EXPECT_TRUE(ModalResultCloses(2));
  EXPECT_TRUE(ModalResultCloses(8));
  EXPECT_FALSE(ModalResultCloses(1));
}

// In these cases the advanced style takes the item height plus one, the standard style keeps the
// given height, a negative height becomes 0 and INT_MAX is clamped to kWizardCoordLimit.
TEST(WizardLogicTest, TitleBandLinesUpWithTheFirstAdvancedStep) {
  EXPECT_EQ(TitleBandHeight(pspsAdvanced, 56, 50), 57);
  EXPECT_EQ(TitleBandHeight(pspsStandard, 56, 50), 50);
  EXPECT_EQ(TitleBandHeight(pspsIndented, 56, 0), 51);
  EXPECT_EQ(TitleBandHeight(pspsStandard, 56, -20), 0);
  EXPECT_EQ(TitleBandHeight(pspsAdvanced, INT_MAX, 50), kWizardCoordLimit);

  // With a 175 wide side strip, a 57 high title and a 55 high button bar, the page runs from 57
  // down to 600 - 55 = 545.
  const WizardRegions r = LayoutWizardRegions(800, 600, 175, 57, 55);
  EXPECT_EQ(r.title, (Rect{175, 0, 800, 57}));
  EXPECT_EQ(r.page, (Rect{175, 57, 800, 545}));
  // A title taller than the wizard leaves an empty page, never a negative one.
  const WizardRegions tall = LayoutWizardRegions(300, 200, 175, INT_MAX, INT_MAX);
  EXPECT_EQ(tall.title, (Rect{175, 0, 300, 200}));
  EXPECT_TRUE(tall.page.IsEmpty());
  EXPECT_GE(tall.page.Height(), 0);
}

// The arguments are: strip width 175, item height 56, notch size 56, text indent 15, four pages
// and active page 1. Item 1 spans 56 to 112. The notch tip lies half the notch size (28) left of x
// = 174, at half the item's height.
TEST(WizardLogicTest, AdvancedActiveStepHasANotchHalfAnItemDeep) {
  const std::vector<StepPage> pages(4);
  AdvancedStepLayoutResult l = AdvancedStepLayout(175, 56, 56, 15, pages, 1);
  ASSERT_EQ(l.entries.size(), 4u);
  const AdvancedStepEntry& active = l.entries[1];
  EXPECT_TRUE(active.active);
  EXPECT_EQ(active.item, (Rect{0, 56, 175, 112}));
  EXPECT_EQ(active.notch[1], (Point{175 - 1 - 28, 56 + 28}));  // tip 28 left of the edge, half-way down
  EXPECT_EQ(active.notchTop, 56);
  EXPECT_EQ(active.notchBottom, 112);
  // The active entry's text stops 5 before the notch (175 - 28 - 5 = 142), while inactive entries
  // stop 5 before the edge, at 170.
  EXPECT_EQ(active.text, (Rect{15, 61, 175 - 28 - 5, 107}));
  EXPECT_EQ(l.entries[2].text.right, 170);
  EXPECT_EQ(l.bottom, 4 * 56);

  // A smaller notch is centred on its item.
  l = AdvancedStepLayout(175, 56, 20, 15, pages, 0);
  EXPECT_EQ(l.entries[0].notchTop, 18);
  EXPECT_EQ(l.entries[0].notchBottom, 38);
  EXPECT_EQ(l.entries[0].notch[1], (Point{175 - 1 - 10, 28}));
  EXPECT_EQ(l.entries[0].text.right, 175 - 10 - 5);
}

// Entries are stacked by shown position, not by page index. The active argument 1 still names page
// 1, which is now the first entry at top 0.
TEST(WizardLogicTest, PagesHiddenInStepsGetNoEntry) {
  std::vector<StepPage> pages(4);
  pages[0].visibleInSteps = false;
  const AdvancedStepLayoutResult l = AdvancedStepLayout(175, 56, 56, 15, pages, 1);
  ASSERT_EQ(l.entries.size(), 3u);
  EXPECT_EQ(l.entries[0].pageIndex, 1);
  EXPECT_EQ(l.entries[0].item.top, 0);
  EXPECT_TRUE(l.entries[0].active);

  // The second shown entry, page 2, has a 10 by 10 marker at (10, 30). Its frame is that marker
  // grown by 2 on every side. Its text starts 5 right of the marker, at the frame's top.
  const auto simple = SimpleStepLayout(pspsStandard, 10, 10, 10, pages, 2);
  ASSERT_EQ(simple.size(), 3u);
  EXPECT_EQ(simple[1].pageIndex, 2);
  EXPECT_TRUE(simple[1].active);
  EXPECT_EQ(simple[1].marker, (Rect{10, 30, 20, 40}));
  EXPECT_EQ(simple[1].frame, (Rect{8, 28, 22, 42}));
  EXPECT_EQ(simple[1].text, (Point{25, 28}));
}

// Only entries strictly between the first and the last are shifted right by 20. Rows step by 20,
// so the fourth marker's top is 10 + 3 * 20 = 70.
TEST(WizardLogicTest, IndentedStyleIndentsThePagesBetweenFirstAndLast) {
  const std::vector<StepPage> pages(4);
  const auto e = SimpleStepLayout(pspsIndented, 10, 10, 10, pages, 0);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].marker.left, 10);
  EXPECT_EQ(e[1].marker.left, 30);
  EXPECT_EQ(e[2].marker.left, 30);
  EXPECT_EQ(e[3].marker.left, 10);
  EXPECT_EQ(e[3].marker.top, 70);
  // Two pages: both at the start.
  const auto two = SimpleStepLayout(pspsIndented, 10, 10, 10, std::vector<StepPage>(2), 0);
  EXPECT_EQ(two[1].marker.left, 10);
  // A first page left out of the list: the first and last shown entries stand at the start.
  std::vector<StepPage> withHidden(5);
  withHidden[0].visibleInSteps = false;
  const auto shown = SimpleStepLayout(pspsIndented, 10, 10, 10, withHidden, 0);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].marker.left, 10);
  EXPECT_EQ(shown[1].marker.left, 30);
  EXPECT_EQ(shown[2].marker.left, 30);
  EXPECT_EQ(shown[3].marker.left, 10);
  EXPECT_EQ(shown[3].text.x, 25);
}

// The area is 175 by 400 and the picture is 50 by 80. Top and Bottom keep the picture's own size
// (bottom: 400 - 80 = 320). The horizontal styles scale it to the full width, giving 80 * 175 / 50
// = 280 high, which starts at 400 - 280 = 120 when placed at the bottom.
TEST(WizardLogicTest, BackgroundPicturePlacements) {
  struct Case {
    TNaloBackgroundImageStyle style;
    Rect expected;
  } cases[] = {
      {pbisStretch, {0, 0, 175, 400}},
      {pbisTop, {0, 0, 50, 80}},
      {pbisBottom, {0, 320, 50, 400}},
      {pbisTopHorizontal, {0, 0, 175, 280}},       // 80 x 175 / 50
      {pbisBottomHorizontal, {0, 120, 175, 400}},
  };
  for (const Case& c : cases) EXPECT_EQ(BackgroundImageRect(c.style, 175, 400, 50, 80), c.expected) << c.style;
  EXPECT_EQ(BackgroundImageRect(pbisTopHorizontal, 175, 400, 3, 1), (Rect{0, 0, 175, 58}));  // 58.33 rounded
  // A zero-width picture gives a zero-height rectangle instead of a division by zero.
  EXPECT_EQ(BackgroundImageRect(pbisTopHorizontal, 175, 400, 0, 10), (Rect{0, 0, 175, 0}));
  // INT_MAX scaled by 175 would overflow, so the height is clamped and the top sits at
  // -kWizardCoordLimit.
  const Rect huge = BackgroundImageRect(pbisBottomHorizontal, 175, 400, 1, INT_MAX);
  EXPECT_EQ(huge.top, -kWizardCoordLimit);
  EXPECT_EQ(huge.bottom, 400);
}

// With the button bar border, the border is one line down column 149 = 150 - 1. Without it, the
// line stops on row 299 and turns left along the bottom to x = -1.
TEST(WizardLogicTest, BorderTurnsAlongTheBottomWithoutButtonBarBorder) {
  auto lines = StepBorderLines(150, 300, true, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (Line{{149, 0}, {149, 300}}));
  lines = StepBorderLines(150, 300, false, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Line{{149, 0}, {149, 299}}));
  EXPECT_EQ(lines[1], (Line{{149, 299}, {-1, 299}}));

  // Item 1 spans 56 to 112, and its 20 notch is centred at 74 to 94 with the tip 10 in, at (139,
  // 84). That gives six lines: item 0's edge, three for item 1 with its notch, and the run down to
  // 300.
  const AdvancedStepLayoutResult l = AdvancedStepLayout(150, 56, 20, 15, std::vector<StepPage>(2), 1);
  lines = StepBorderLines(150, 300, true, &l);
  // Item 0 edge; item 1: above notch, two notch edges, below notch; then down to the bottom.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], (Line{{149, 0}, {149, 56}}));
  EXPECT_EQ(lines[1], (Line{{149, 56}, {149, 74}}));
  EXPECT_EQ(lines[2], (Line{{149, 74}, {139, 84}}));
  EXPECT_EQ(lines[3], (Line{{139, 84}, {149, 94}}));
  EXPECT_EQ(lines[4], (Line{{149, 94}, {149, 112}}));
  EXPECT_EQ(lines[5], (Line{{149, 112}, {149, 300}}));
}

// Each extreme value is passed to every argument at once. The checks only ask that counts stay
// small and coordinates stay within kWizardCoordLimit, not for exact positions.
TEST(WizardLogicTest, ExtremeValuesStayBounded) {
  const std::vector<StepPage> pages(7);
  for (int v : {INT_MIN, -1, 0, 1, INT_MAX}) {
    const auto simple = SimpleStepLayout(pspsIndented, v, v, v, pages, 3);
    EXPECT_EQ(simple.size(), 7u);
    for (const auto& e : simple) {
      EXPECT_LE(std::abs(e.marker.top), kWizardCoordLimit);
      EXPECT_LE(std::abs(e.frame.right), kWizardCoordLimit);
    }
    const auto adv = AdvancedStepLayout(v, v, v, v, pages, 3);
    EXPECT_LE(adv.entries.size(), 7u);
    EXPECT_LE(StepBorderLines(v, v, false, &adv).size(), 40u);
    const auto layout = LayoutNavButtons(v, v, v, v, true, {NavButtonMetrics{true, v, v, v, v}, {true, v, v, v, v}});
    EXPECT_LE(std::abs(layout.leftmost), kWizardCoordLimit);
    EXPECT_EQ(ScaleEvenUp(56, 144, 96), 84);
  }
}

// The value is scaled by the dpi ratio, rounded, then raised to the next even number: 56 * 120 /
// 96 = 70 is already even, and 57 at 96 dpi becomes 58.
TEST(WizardLogicTest, ItemHeightsScaleToEvenValues) {
  EXPECT_EQ(ScaleEvenUp(56, 120, 96), 70);
  EXPECT_EQ(ScaleEvenUp(50, 120, 96), 64);  // 62.5 rounds to 63, raised to 64
  EXPECT_EQ(ScaleEvenUp(57, 96, 96), 58);
}

// The pixels are (x, y, coverage) samples. A line on row 5 may spill onto row 6, but its coverage
// on row 5 should add up to about its length of 10.
TEST(WizardLogicTest, AntialiasedLineCoversItsPixels) {
  // A horizontal line lies fully on its row.
  auto pixels = WuLinePixels(0, 5, 10, 5);
  double onRow = 0;
  for (const auto& p : pixels) {
    EXPECT_TRUE(p.y == 5 || p.y == 6) << p.y;
    if (p.y == 5) onRow += p.coverage;
  }
  EXPECT_NEAR(onRow, 10.0, 0.6);
  // A 45 degree line puts its weight on the diagonal, one pixel per column.
  pixels = WuLinePixels(0, 0, 20, 20);
  for (const auto& p : pixels) {
    if (p.coverage > 0.5) {
      EXPECT_EQ(p.x, p.y);
    }
  }
  // A steep line: one pixel pair per row.
  pixels = WuLinePixels(10, 0, 12, 30);
  for (const auto& p : pixels) EXPECT_LE(std::abs(p.x - 11), 2);
  // A line a billion pixels long yields no pixels at all rather than a huge list.
  EXPECT_TRUE(WuLinePixels(0, 0, 1e9, 3).empty());
}

}  // namespace
}  // namespace nalo
