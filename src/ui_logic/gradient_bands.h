#pragma once
// The band fallback of the two-colour gradient fill: which band gets which colour.
#include <vector>

#include "ui_logic/geometry.h"

namespace nalo {

enum TGradientOrientation { goHorizontal, goVertical };
enum TGradientType { gtLinear, gtRound1, gtRound2 };

struct GradientBand {
  int start = 0;  // offset along the span, inclusive
  int end = 0;    // exclusive
  TColor color = 0;
  friend bool operator==(const GradientBand&, const GradientBand&) = default;
};

// Bands over a span of pixels (the rectangle's height for goHorizontal, its width for
// goVertical) from RGB colour `from` to RGB colour `to`. At most 256 bands; empty bands are
// left out; a span of 0 or less gives none. A span of one pixel is one band in `from`.
std::vector<GradientBand> GradientBands(int span, TColor from, TColor to, TGradientType type);

}  // namespace nalo
