/*
 * Converts LOGFONT heights to whole points and back with a rounded 64-bit multiply-divide, so that
 * Tahoma or Verdana can be replaced by a font one point larger.
 */
#include "ui_logic/vista_fonts.h"

#include <cstdlib>

#include "core/text.h"

namespace nalo {

namespace {

// a * b / c rounded to the nearest integer, half away from zero, in 64 bits.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = std::llabs(c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

constexpr int kDefaultPointSize = 8;

}  // namespace

bool IsVistaFontCandidate(std::wstring_view face) {
  return SameText(face, L"Tahoma") || SameText(face, L"Verdana");
}

int FontPointSize(int32_t logFontHeight, int dpi) {
  if (dpi <= 0) dpi = 96;
  if (logFontHeight == 0) return kDefaultPointSize;
  return MulDivRound(std::abs(logFontHeight), 72, dpi);
}

int32_t VistaFontHeight(int32_t logFontHeight, int dpi) {
  if (dpi <= 0) dpi = 96;
  // Example at 96 dpi: a height of -11 is 792 / 96 = 8.25, so 8 points; 9 points give 864 / 72 =
  // 12, so the new height is -12.
  const int32_t pixels = MulDivRound(FontPointSize(logFontHeight, dpi) + 1, dpi, 72);
  return logFontHeight > 0 ? pixels : -pixels;
}

}  // namespace nalo
