/*
 * Computes the wizard's regions, button placement, page navigation and step-list drawing without a
 * window. Coordinates are summed in 64 bits and pass through ClampWizardCoord, so large sizes
 * cannot overflow int. AdvancedStepLayout's result feeds StepBorderLines, which traces its
 * notches, and WuLinePixels supplies coverage values for anti-aliased lines. The *Allowed
 * functions state which values each property accepts.
 */
#include "ui_logic/wizard_logic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nalo {

namespace {

using i64 = std::int64_t;

// Floor division by 2, also for negative values.
i64 Half(i64 value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// Clamping is monotonic, so left <= right and top <= bottom still hold afterwards whenever they
// held before.
Rect ClampedRect(i64 left, i64 top, i64 right, i64 bottom) {
  return {ClampWizardCoord(left), ClampWizardCoord(top), ClampWizardCoord(right), ClampWizardCoord(bottom)};
}

}  // namespace

int ClampWizardCoord(std::int64_t value) {
  return static_cast<int>(std::clamp<i64>(value, -kWizardCoordLimit, kWizardCoordLimit));
}

bool StepSizeAllowed(int value) { return value > 7; }
bool StepItemHeightAllowed(int value, TNaloStepPaintStyle style) {
  // In the advanced style the item height must also be even: 16 passes, 17 fails.
  return value > 15 && !(style == pspsAdvanced && value % 2 != 0);
}
bool StepItemEffectHeightAllowed(int value, int itemHeight, TNaloStepPaintStyle style) {
  return value > 7 && !(style == pspsAdvanced && value > itemHeight);
}
bool StepStartAllowed(int value) { return value > 0; }
bool StepsWidthAllowed(int value) { return value >= 150; }
bool ButtonsHeightAllowed(int value) { return value >= 35; }
bool NonNegativeAllowed(int value) { return value >= 0; }

int ScaleEvenUp(int value, int numerator, int denominator) {
  const int scaled = MulDivRound(value, numerator, denominator);
  // Even results pass unchanged. An odd one goes up by one, so 17 becomes 18, except at the
  // largest int, which goes down instead so it cannot overflow.
  if (scaled % 2 == 0) return scaled;
  return scaled < 2147483647 ? scaled + 1 : scaled - 1;
}

int DefaultButtonFor(TNaloWizardButtonSet visible, TNaloWizardButtonSet enabled) {
  // Next wins over Finish when both are visible and enabled; -1 means there is no default button.
  for (TNaloWizardButtonKind kind : {bkNext, bkFinish}) {
    if (InButtonSet(visible, kind) && InButtonSet(enabled, kind)) return kind;
  }
  return -1;
}

NavButtonsLayout LayoutNavButtons(int barWidth, int barHeight, int marginRight, int space, bool withMargins,
                                  const std::array<NavButtonMetrics, kWizardButtonCount>& buttons) {
  NavButtonsLayout result;
  // Placement runs from the bar's right edge leftwards, from bkHelp down to bkStart, so the enum's
  // order is the buttons' left-to-right order.
  i64 x = i64{barWidth} - marginRight;
  bool first = true;
  for (int kind = bkHelp; kind >= bkStart; --kind) {
    const NavButtonMetrics& b = buttons[static_cast<size_t>(kind)];
    if (!b.visible) continue;
    // The gap goes only between two visible buttons, never before the first one placed.
    if (!first) x -= space;
    first = false;
    x -= b.width;
    if (withMargins) x -= b.marginRight;
    // The vertical centre uses floored halves: a bar of 40 and a button of 25 give 20 - 12 = 8.
    result.position[static_cast<size_t>(kind)] = {ClampWizardCoord(x), ClampWizardCoord(Half(barHeight) - Half(b.height))};
    result.placed[static_cast<size_t>(kind)] = true;
    // Example: a bar of 500, a margin of 10, a space of 6 and two visible 75-wide buttons without
    // margins put the rightmost at 415 and the other at 334, which becomes leftmost.
    result.leftmost = ClampWizardCoord(x);
    if (withMargins) x -= b.marginLeft;
  }
  if (first) result.leftmost = ClampWizardCoord(x);
  return result;
}

ButtonClickPlan PlanButtonClick(TNaloWizardButtonKind kind, int pageIndex, int pageCount) {
  switch (kind) {
    case bkStart:
      // Start always targets page 0. Back on the first page and Next on the last give false and
      // -1. Finish, Cancel and Help give true with no page (-1).
      return {true, 0};
    case bkBack:
      if (pageIndex > 0) return {true, pageIndex - 1};
      return {false, -1};
    case bkNext:
      if (pageIndex < pageCount - 1) return {true, pageIndex + 1};
      return {false, -1};
    case bkFinish:
    case bkCancel:
    case bkHelp:
      return {true, -1};
  }
  return {};
}

int WrapNextIndex(int pageIndex, int pageCount) {
  if (pageCount <= 0) return -1;
  // Example with three pages: 0 goes to 1, while 2 and any out-of-range index wrap to 0.
  return pageIndex < 0 || pageIndex >= pageCount - 1 ? 0 : pageIndex + 1;
}

int WrapPreviousIndex(int pageIndex, int pageCount) {
  if (pageCount <= 0) return -1;
  // With three pages: 2 goes to 1, while 0 and any out-of-range index wrap to 2.
  return pageIndex <= 0 || pageIndex >= pageCount ? pageCount - 1 : pageIndex - 1;
}

int IndexAfterRemoval(int removedIndex, int remainingCount) {
  if (remainingCount <= 0) return -1;
  // Example: removing index 4 leaves 4 pages, so the new index is 3.
  return std::clamp(removedIndex, 0, remainingCount - 1);
}

int TitleBandHeight(TNaloStepPaintStyle style, int itemHeight, int titleHeight) {
  // In the advanced style the band is the item height plus one and titleHeight is ignored.
  // Otherwise a titleHeight of 0 takes the default and a negative one gives 0.
  if (style == pspsAdvanced) return ClampWizardCoord(std::max<i64>(0, i64{itemHeight} + 1));
  if (titleHeight == 0) return kTitleBandDefaultHeight;
  return ClampWizardCoord(std::max(0, titleHeight));
}

WizardRegions LayoutWizardRegions(int width, int height, int stepsWidth, int titleHeight, int buttonsHeight) {
  const i64 w = std::max(0, width), h = std::max(0, height);
  const i64 left = std::clamp<i64>(stepsWidth, 0, w);
  const i64 titleBottom = std::clamp<i64>(titleHeight, 0, h);
  // The page never ends above the title band, even when title and bar together exceed the height.
  // For 600 x 400 with steps 150, title 60 and bar 45, the title is (150, 0, 600, 60) and the page
  // is (150, 60, 600, 355).
  const i64 pageBottom = std::max<i64>(titleBottom, h - std::max(0, buttonsHeight));
  WizardRegions r;
  r.title = ClampedRect(left, 0, w, titleBottom);
  r.page = ClampedRect(left, titleBottom, w, pageBottom);
  return r;
}

Rect BackgroundImageRect(TNaloBackgroundImageStyle style, int listWidth, int listHeight, int pictureWidth, int pictureHeight) {
  const i64 w = std::max(0, listWidth), h = std::max(0, listHeight);
  const i64 pw = std::max(0, pictureWidth), ph = std::max(0, pictureHeight);
  switch (style) {
    case pbisStretch:
      return ClampedRect(0, 0, w, h);
    case pbisTop:
      return ClampedRect(0, 0, pw, ph);
    case pbisBottom:
      return ClampedRect(0, h - ph, pw, h);
    case pbisTopHorizontal:
    case pbisBottomHorizontal: {
      // Scaled to the list's width, keeping the aspect ratio (height rounded).
      const i64 scaledHeight = pw == 0 ? 0 : (ph * w * 2 + pw) / (pw * 2);
      if (style == pbisTopHorizontal) return ClampedRect(0, 0, w, scaledHeight);
      return ClampedRect(0, h - scaledHeight, w, h);
    }
  }
  return {};
}

std::vector<SimpleStepEntry> SimpleStepLayout(TNaloStepPaintStyle style, int startX, int startY, int size,
                                              const std::vector<StepPage>& pages, int activeIndex) {
  std::vector<SimpleStepEntry> entries;
  // The indented style sets the first and the last entry of the list at the start. Counted
  // over the entries shown, so a page left out of the list (as the licence page) does not
  // push the last entry out to the left.
  std::vector<size_t> shown;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].visibleInSteps) shown.push_back(i);
  }
  const i64 s = size;
  i64 y = startY;
  for (size_t n = 0; n < shown.size(); ++n) {
    // Example: size 10, start (10, 20) and four shown entries put them at y = 20, 40, 60, 80; the
    // indented style moves the middle two to x = 30.
    const bool indented = style == pspsIndented && n != 0 && n + 1 != shown.size();
    const i64 x = i64{startX} + (indented ? 2 * s : 0);
    SimpleStepEntry e;
    e.pageIndex = static_cast<int>(shown[n]);
    e.active = e.pageIndex == activeIndex;
    e.marker = ClampedRect(x, y, x + s, y + s);
    e.frame = ClampedRect(x - 2, y - 2, x + s + 2, y + s + 2);
    // The text starts 5 pixels right of the marker and 2 above it; the frame is 2 pixels larger
    // than the marker on each side.
    e.text = {ClampWizardCoord(x + s + 5), ClampWizardCoord(y - 2)};
    entries.push_back(e);
    y += 2 * s;
  }
  return entries;
}

AdvancedStepLayoutResult AdvancedStepLayout(int listWidth, int itemHeight, int effectHeight, int startX,
                                            const std::vector<StepPage>& pages, int activeIndex) {
  AdvancedStepLayoutResult result;
  const i64 w = std::max(0, listWidth);
  const i64 ih = std::max(0, itemHeight);
  // The effect height is held to 0..item height; when it equals the item height, the notch spans
  // the whole item.
  const i64 eh = std::clamp<i64>(effectHeight, 0, ih);
  const i64 d = ih / 2;
  i64 y = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i].visibleInSteps) continue;
    AdvancedStepEntry e;
    e.pageIndex = static_cast<int>(i);
    e.active = static_cast<int>(i) == activeIndex;
    e.item = ClampedRect(0, y, w, y + ih);
    i64 right = w - 5;
    if (e.active) {
      if (ih == eh) {
        right = w - d - 5;
        e.notchTop = ClampWizardCoord(y);
        e.notchBottom = ClampWizardCoord(y + ih);
        e.notch = {Point{ClampWizardCoord(w), e.notchTop}, Point{ClampWizardCoord(w - 1 - d), ClampWizardCoord(y + d)},
                   Point{ClampWizardCoord(w), e.notchBottom}};
      } else {
        // Example: width 200, item 32, effect 16 put the notch from y+8 to y+24 with its tip at
        // (191, y+16); the text's right edge is 200 - 8 - 5 = 187.
        right = w - eh / 2 - 5;
        const i64 top = y + (ih - eh) / 2;
        const i64 bottom = y + (ih + eh) / 2;
        e.notchTop = ClampWizardCoord(top);
        e.notchBottom = ClampWizardCoord(bottom);
        e.notch = {Point{ClampWizardCoord(w), e.notchTop}, Point{ClampWizardCoord(w - 1 - eh / 2), ClampWizardCoord(top + eh / 2)},
                   Point{ClampWizardCoord(w), e.notchBottom}};
      }
    }
    e.text = ClampedRect(startX, y + 5, right, y + ih - 5);
    result.entries.push_back(e);
    y += ih;
    if (y > kWizardCoordLimit) break;  // the rest lies far below any list
  }
  result.bottom = ClampWizardCoord(y);
  return result;
}

std::vector<Line> StepBorderLines(int listWidth, int listHeight, bool buttonsBorder, const AdvancedStepLayoutResult* advanced) {
  std::vector<Line> lines;
  const int w = std::max(0, listWidth), h = std::max(0, listHeight);
  // Lines run on the last pixel column; without an advanced layout, one line from the top is all
  // there is.
  const int x = w - 1;
  // From y down to the list's bottom; without a bar border the line turns along the bottom.
  auto toBottom = [&](int y) {
    if (y >= h) return;
    if (buttonsBorder) {
      lines.push_back({{x, y}, {x, h}});
    } else {
      // Without the bar border, the line stops at the last row and runs along it to x = -1, past
      // the left edge.
      lines.push_back({{x, y}, {x, h - 1}});
      lines.push_back({{x, h - 1}, {-1, h - 1}});
    }
  };
  if (!advanced) {
    toBottom(0);
    return lines;
  }
  for (const AdvancedStepEntry& e : advanced->entries) {
    if (e.active) {
      const Point tip = e.notch[1];
      // Around the active item the border runs down to the notch, into its tip and out again; a
      // straight piece is left out wherever the notch fills the item.
      if (e.notchTop > e.item.top) lines.push_back({{x, e.item.top}, {x, e.notchTop}});
      lines.push_back({{x, e.notchTop}, tip});
      lines.push_back({tip, {x, e.notchBottom}});
      if (e.item.bottom > e.notchBottom) lines.push_back({{x, e.notchBottom}, {x, e.item.bottom}});
    } else {
      lines.push_back({{x, e.item.top}, {x, e.item.bottom}});
    }
  }
  toBottom(advanced->bottom);
  return lines;
}

std::vector<CoveragePixel> WuLinePixels(double x0, double y0, double x1, double y1) {
  std::vector<CoveragePixel> pixels;
  // Xiaolin Wu's algorithm: steep lines swap axes and every line runs left to right, so the loop
  // always steps along x, and plot swaps the axes back.
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // Lines longer than any list are not drawn anti-aliased.
  if (x1 - x0 > 4096 || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return pixels;
  auto plot = [&](double a, double b, double c) {
    const int ia = static_cast<int>(a), ib = static_cast<int>(b);
    if (c <= 0) return;
    pixels.push_back(steep ? CoveragePixel{ib, ia, c} : CoveragePixel{ia, ib, c});
  };
  auto fpart = [](double v) { return v - std::floor(v); };
  auto rfpart = [&](double v) { return 1.0 - fpart(v); };
  const double dx = x1 - x0, dy = y1 - y0;
  const double gradient = dx == 0 ? 1.0 : dy / dx;

  // First end point.
  double xend = std::round(x0);
  double yend = y0 + gradient * (xend - x0);
  // The end pixels are weighted by how much of them the line covers along x.
  double xgap = rfpart(x0 + 0.5);
  const double xpxl1 = xend;
  const double ypxl1 = std::floor(yend);
  plot(xpxl1, ypxl1, rfpart(yend) * xgap);
  plot(xpxl1, ypxl1 + 1, fpart(yend) * xgap);
  double intery = yend + gradient;

  // Second end point.
  xend = std::round(x1);
  yend = y1 + gradient * (xend - x1);
  xgap = fpart(x1 + 0.5);
  const double xpxl2 = xend;
  const double ypxl2 = std::floor(yend);
  plot(xpxl2, ypxl2, rfpart(yend) * xgap);
  plot(xpxl2, ypxl2 + 1, fpart(yend) * xgap);

  // Each column between the end pixels splits its coverage between the two pixels that straddle
  // the line's y.
  for (double x = xpxl1 + 1; x < xpxl2; x += 1) {
    plot(x, std::floor(intery), rfpart(intery));
    plot(x, std::floor(intery) + 1, fpart(intery));
    intery += gradient;
  }
  return pixels;
}

}  // namespace nalo
