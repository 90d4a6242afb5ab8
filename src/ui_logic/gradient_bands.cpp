/*
 * Splits a gradient span into at most 256 bands and gives each band one colour from a linear,
 * cosine or sine course between two RGB colours. Component works out each colour component
 * separately from the band's index i out of n.
 */
#include "ui_logic/gradient_bands.h"

#include <cmath>

namespace nalo {

namespace {

constexpr double kPi = 3.14159265358979323846;

int Component(int from, int to, int i, int n, TGradientType type) {
  switch (type) {
    // Linear divides by n - 1 so that band n - 1 gets exactly `to`.
    case gtLinear:
      // One band has no course to divide over.
      return n > 1 ? from + i * (to - from) / (n - 1) : from;
    case gtRound1: {
      // Cosine and sine are taken as whole thousandths. Round1 starts at `from` (cosine 1000 at
      // band 0) and changes fastest near the end. Round2 also starts at `from` but changes fastest
      // near the start.
      const int c = static_cast<int>(std::lround(1000.0 * std::cos(i * kPi / 2 / n)));
      return to - c * (to - from) / 1000;
    }
    case gtRound2: {
      const int s = static_cast<int>(std::lround(1000.0 * std::sin(i * kPi / 2 / n)));
      return from + s * (to - from) / 1000;
    }
  }
  return from;
}

}  // namespace

std::vector<GradientBand> GradientBands(int span, TColor from, TColor to, TGradientType type) {
  std::vector<GradientBand> bands;
  if (span <= 0) return bands;
  // The band count is the span, at most 256, so a span of 600 gives 256 bands.
  const int n = std::min(span, 256);
  int previous = 0;
  for (int i = 0; i < n; ++i) {
    // Band ends are (i + 1) / n of the span, computed in 64 bits. A span of 600 gives ends 2, 4, 7
    // and so on up to 600, so band widths differ by at most one pixel.
    const int end = static_cast<int>(static_cast<long long>(i + 1) * span / n);
    if (end > previous) {
      const TColor color = MakeColor(Component(RedOf(from), RedOf(to), i, n, type),
                                     Component(GreenOf(from), GreenOf(to), i, n, type),
                                     Component(BlueOf(from), BlueOf(to), i, n, type));
      bands.push_back({previous, end, color});
      previous = end;
    }
    if (end >= span) break;
  }
  return bands;
}

}  // namespace nalo
