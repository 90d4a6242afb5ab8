/*
 * Integer helpers: a rounded multiply-divide done in 64 bits, and a per-channel blend of two
 * colours.
 */
#include "ui_logic/geometry.h"

#include <cstdint>

namespace nalo {

int MulDivRound(int value, int numerator, int denominator) {
  if (denominator == 0) return value;
  // The product is taken in 64 bits so value x numerator cannot overflow before the division.
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = (denominator > 0 ? denominator : -denominator) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  // Adding half the divisor to the magnitude rounds halves away from zero: 5 x 1 / 2 gives 3, and
  // -5 x 1 / 2 gives -3.
  const int64_t magnitude = ((product < 0 ? -product : product) + half) / (denominator > 0 ? denominator : -denominator);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

TColor BlendColors(TColor hot, TColor normal, int percent) {
  percent = std::clamp(percent, 0, 100);
  // Each term is truncated separately, so 255 and 0 at 50 per cent give 127.
  auto mix = [percent](int h, int n) { return std::min(255, h * percent / 100 + n * (100 - percent) / 100); };
  return MakeColor(mix(RedOf(hot), RedOf(normal)), mix(GreenOf(hot), GreenOf(normal)), mix(BlueOf(hot), BlueOf(normal)));
}

}  // namespace nalo
