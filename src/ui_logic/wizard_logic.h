#pragma once
// Decisions and geometry of the wizard control: which buttons show, which one is the
// default, where they stand, where a Back/Next click leads, how the regions and the step
// list are laid out. Portable; the Windows layer only draws what these return.
//
// Every coordinate is computed in 64 bits and clamped to kWizardCoordLimit, so no value a
// caller can set overflows or leads painting into unbounded work.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ui_logic/figures.h"
#include "ui_logic/geometry.h"

namespace nalo {

enum TNaloWizardButtonKind { bkStart, bkBack, bkNext, bkFinish, bkCancel, bkHelp };
constexpr int kWizardButtonCount = 6;

// Bit n stands for kind n.
using TNaloWizardButtonSet = std::uint8_t;

constexpr TNaloWizardButtonSet ButtonBit(TNaloWizardButtonKind kind) { return static_cast<TNaloWizardButtonSet>(1u << kind); }
constexpr bool InButtonSet(TNaloWizardButtonSet set, TNaloWizardButtonKind kind) { return (set & ButtonBit(kind)) != 0; }
constexpr TNaloWizardButtonSet ButtonSetOf(std::initializer_list<TNaloWizardButtonKind> kinds) {
  TNaloWizardButtonSet set = 0;
  for (TNaloWizardButtonKind kind : kinds) set |= ButtonBit(kind);
  return set;
}
constexpr TNaloWizardButtonSet kDefaultPageButtons = ButtonBit(bkBack) | ButtonBit(bkNext) | ButtonBit(bkCancel);

enum TNaloStepPaintStyle { pspsStandard, pspsIndented, pspsAdvanced };
enum TNaloBackgroundImageStyle { pbisStretch, pbisTop, pbisBottom, pbisTopHorizontal, pbisBottomHorizontal };

// Coordinates beyond this are clamped (GDI works with 27-bit coordinates).
constexpr int kWizardCoordLimit = 1 << 26;
int ClampWizardCoord(std::int64_t value);

// Height of the title band when no height was given.
constexpr int kTitleBandDefaultHeight = 51;

// --- property rules: true when the value is taken ---------------------------------------
bool StepSizeAllowed(int value);
bool StepItemHeightAllowed(int value, TNaloStepPaintStyle style);
bool StepItemEffectHeightAllowed(int value, int itemHeight, TNaloStepPaintStyle style);
bool StepStartAllowed(int value);
bool StepsWidthAllowed(int value);
bool ButtonsHeightAllowed(int value);
bool NonNegativeAllowed(int value);  // title positions and margins, button margins

// Multiply-then-divide, raised to the next even number (item heights keep their middle).
int ScaleEvenUp(int value, int numerator, int denominator);

// --- buttons --------------------------------------------------------------------------
// Next when it is visible and enabled, else Finish when it is; -1 for neither.
int DefaultButtonFor(TNaloWizardButtonSet visible, TNaloWizardButtonSet enabled);

struct NavButtonMetrics {
  bool visible = false;
  int width = 0;
  int height = 0;
  int marginLeft = 0;
  int marginRight = 0;
};

struct NavButtonsLayout {
  std::array<Point, kWizardButtonCount> position{};  // left/top of each visible button
  std::array<bool, kWizardButtonCount> placed{};
  int leftmost = 0;  // left of the leftmost placed button; the right margin's x when none
};

// Right-aligned in the fixed order Start, Back, Next, Finish, Cancel, Help.
NavButtonsLayout LayoutNavButtons(int barWidth, int barHeight, int marginRight, int space, bool withMargins,
                                  const std::array<NavButtonMetrics, kWizardButtonCount>& buttons);

// What a click on a navigation button does: whether its event is raised and which page
// index follows unless the handler stops it (-1: no move).
struct ButtonClickPlan {
  bool raiseEvent = false;
  int targetIndex = -1;
};
ButtonClickPlan PlanButtonClick(TNaloWizardButtonKind kind, int pageIndex, int pageCount);

// NextPage / PreviousPage: one step, round at the ends; -1 without pages.
int WrapNextIndex(int pageIndex, int pageCount);
int WrapPreviousIndex(int pageIndex, int pageCount);
// The page to activate after the active page at `removedIndex` left a list that now has
// `remainingCount` pages: the same index, or the last one; -1 when none is left.
int IndexAfterRemoval(int removedIndex, int remainingCount);

// Modal results that close the wizard's window after a button click.
constexpr bool ModalResultCloses(int modalResult) { return modalResult == 2 || modalResult == 8; }

// --- regions --------------------------------------------------------------------------
// Title band height: item height + 1 in the advanced style (lined up with the first step),
// else the title's height (its default while that is 0); never negative.
int TitleBandHeight(TNaloStepPaintStyle style, int itemHeight, int titleHeight);

struct WizardRegions {
  Rect title;
  Rect page;
};
// Title band right of the step list at the top; page area between title and button bar.
WizardRegions LayoutWizardRegions(int width, int height, int stepsWidth, int titleHeight, int buttonsHeight);

// --- step list ------------------------------------------------------------------------
// Where the background picture goes in a list of listWidth x listHeight.
Rect BackgroundImageRect(TNaloBackgroundImageStyle style, int listWidth, int listHeight, int pictureWidth, int pictureHeight);

struct StepPage {
  bool visibleInSteps = true;
};

struct SimpleStepEntry {
  int pageIndex = 0;
  bool active = false;
  Rect marker;
  Rect frame;   // 2 pixels larger on every side
  Point text;   // top-left of the caption
};

// Standard and indented styles: one entry per page shown in the list; the indented style
// moves every entry but the first and the last shown one right by 2 x size.
std::vector<SimpleStepEntry> SimpleStepLayout(TNaloStepPaintStyle style, int startX, int startY, int size,
                                              const std::vector<StepPage>& pages, int activeIndex);

struct AdvancedStepEntry {
  int pageIndex = 0;
  bool active = false;
  Rect item;           // full item, x from 0 to the list width
  Rect text;           // caption rectangle
  // Active step only: the notch triangle (right-edge top, tip, right-edge bottom), reaching
  // x = list width; the border runs at x = list width - 1.
  std::array<Point, 3> notch{};
  int notchTop = 0;
  int notchBottom = 0;
};

struct AdvancedStepLayoutResult {
  std::vector<AdvancedStepEntry> entries;
  int bottom = 0;  // y below the last entry
};

// Advanced style. An effect height above the item height is painted as the item height.
AdvancedStepLayoutResult AdvancedStepLayout(int listWidth, int itemHeight, int effectHeight, int startX,
                                            const std::vector<StepPage>& pages, int activeIndex);

// The border lines of the step list: along its right edge (around the active notch in the
// advanced style), and along its bottom when the button bar has no border line.
std::vector<Line> StepBorderLines(int listWidth, int listHeight, bool buttonsBorder, const AdvancedStepLayoutResult* advanced);

// Vertical offset of a caption that needs more than one line in an advanced item.
constexpr int WrappedCaptionOffset(int itemHeight, int textHeight) { return itemHeight / 2 - textHeight / 2 - 5; }

// Anti-aliased line (Xiaolin Wu): pixels with the share of the line colour, 0..1.
struct CoveragePixel {
  int x = 0;
  int y = 0;
  double coverage = 0;
};
std::vector<CoveragePixel> WuLinePixels(double x0, double y0, double x1, double y1);

}  // namespace nalo
