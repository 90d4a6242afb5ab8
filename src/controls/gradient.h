#pragma once
// Two-colour gradient fill of a rectangle: msimg32's GradientFill for linear gradients where
// the system has it, else opaque bands.
#include <windows.h>

#include "ui_logic/geometry.h"
#include "ui_logic/gradient_bands.h"

namespace nalo {

// goHorizontal: colours change from top to bottom; goVertical: from left to right.
void GradientFillRect(HDC dc, const Rect& rect, TColor colorFrom, TColor colorTo, TGradientOrientation orientation,
                      TGradientType gradientType);

using GradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// The system's GradientFill, looked up once in msimg32.dll; nullptr when missing.
GradientFillFn SystemGradientFill();

// Replaces the system function for the scope (nullptr forces the band fallback). Tests only.
class ScopedGradientFillOverride {
 public:
  explicit ScopedGradientFillOverride(GradientFillFn fn);
  ScopedGradientFillOverride(const ScopedGradientFillOverride&) = delete;
  ScopedGradientFillOverride& operator=(const ScopedGradientFillOverride&) = delete;
  ~ScopedGradientFillOverride();

 private:
  bool previousActive_;
  GradientFillFn previous_;
};

}  // namespace nalo
