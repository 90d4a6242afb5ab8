/*
 * Fills a rectangle with a colour gradient, using the system GradientFill for linear gradients and
 * otherwise painting solid bands from GradientBands. The band fallback also runs when that
 * function is absent or its call fails. A scoped override swaps in another fill function and
 * restores the previous one when destroyed, so overrides nest.
 */
#include "controls/gradient.h"

#include "controls/graphics.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

struct GradientLibrary {
  UniqueModule module;  // released at exit
  GradientFillFn fill = nullptr;
  GradientLibrary() : module(LoadSystemLibrary(L"msimg32.dll")) { fill = GetProc<GradientFillFn>(module.get(), "GradientFill"); }
};

// Kept apart from overrideFn so an override may install nullptr, which forces the band fallback.
bool overrideActive = false;
GradientFillFn overrideFn = nullptr;

GradientFillFn ActiveGradientFill() { return overrideActive ? overrideFn : SystemGradientFill(); }

// TRIVERTEX channels are 16-bit, so the 8-bit value goes into the high byte: 255 becomes 0xFF00.
COLOR16 Channel(int value) { return static_cast<COLOR16>(value << 8); }

}  // namespace

GradientFillFn SystemGradientFill() {
  static GradientLibrary library;
  return library.fill;
}

ScopedGradientFillOverride::ScopedGradientFillOverride(GradientFillFn fn)
    : previousActive_(overrideActive), previous_(overrideFn) {
  overrideActive = true;
  overrideFn = fn;
}

ScopedGradientFillOverride::~ScopedGradientFillOverride() {
  overrideActive = previousActive_;
  overrideFn = previous_;
}

void GradientFillRect(HDC dc, const Rect& rect, TColor colorFrom, TColor colorTo, TGradientOrientation orientation,
                      TGradientType gradientType) {
  if (rect.IsEmpty()) return;
  const COLORREF from = ColorToRGB(colorFrom);
  const COLORREF to = ColorToRGB(colorTo);
  if (from == to) {
    FillSolid(dc, rect, from);
    return;
  }
  if (gradientType == gtLinear) {
    if (GradientFillFn fill = ActiveGradientFill()) {
      TRIVERTEX v[2] = {};
      v[0].x = rect.left;
      v[0].y = rect.top;
      v[0].Red = Channel(GetRValue(from));
      v[0].Green = Channel(GetGValue(from));
      v[0].Blue = Channel(GetBValue(from));
      v[1].x = rect.right;
      v[1].y = rect.bottom;
      v[1].Red = Channel(GetRValue(to));
      v[1].Green = Channel(GetGValue(to));
      v[1].Blue = Channel(GetBValue(to));
      GRADIENT_RECT gr{0, 1};
      // goHorizontal selects the vertical mode, so the colour changes from top to bottom, matching
      // the fallback below, which splits along the height.
      const ULONG mode = orientation == goHorizontal ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;
      if (fill(dc, v, 2, &gr, 1, mode)) return;
    }
  }
  const bool alongHeight = orientation == goHorizontal;
  const int span = alongHeight ? rect.Height() : rect.Width();
  // Band start and end are offsets from the rectangle's top or left edge.
  for (const GradientBand& band : GradientBands(span, from, to, gradientType)) {
    Rect r = rect;
    if (alongHeight) {
      r.top = rect.top + band.start;
      r.bottom = rect.top + band.end;
    } else {
      r.left = rect.left + band.start;
      r.right = rect.left + band.end;
    }
    FillSolid(dc, r, band.color);
  }
}

}  // namespace nalo
