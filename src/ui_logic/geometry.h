#pragma once
// Plain geometry and colour values shared by the painted controls. Portable: the Windows
// layer converts to RECT/COLORREF at its edge.
#include <algorithm>
#include <cstdint>

namespace nalo {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as in GDI.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Inclusive of all four edges (hit tests of painted text).
  bool HoldsInclusive(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect RectOf(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Multiply-then-divide rounded half away from zero (the system's MulDiv); denominator 0
// leaves the value as it is.
int MulDivRound(int value, int numerator, int denominator);

// Colour value: 0x00BBGGRR, or a system colour (0x80000000 | system colour index).
using TColor = std::uint32_t;

constexpr TColor kClBlack = 0x000000;
constexpr TColor kClWhite = 0xFFFFFF;
constexpr TColor kClMaroon = 0x000080;
constexpr TColor kClGray = 0x808080;
constexpr TColor kClSilver = 0xC0C0C0;
constexpr TColor kClNone = 0x1FFFFFFF;
constexpr TColor kClSystemColor = 0x80000000;
constexpr TColor kClWindow = kClSystemColor | 5;
constexpr TColor kClWindowText = kClSystemColor | 8;
constexpr TColor kClBtnFace = kClSystemColor | 15;
constexpr TColor kClBtnShadow = kClSystemColor | 16;
constexpr TColor kClBtnText = kClSystemColor | 18;
constexpr TColor kClBtnHighlight = kClSystemColor | 20;
constexpr TColor kCl3DDkShadow = kClSystemColor | 21;
constexpr TColor kCl3DLight = kClSystemColor | 22;
constexpr TColor kClInfoText = kClSystemColor | 23;
constexpr TColor kClInfoBk = kClSystemColor | 24;

constexpr bool IsSystemColor(TColor c) { return (c & 0xFF000000u) == kClSystemColor; }
constexpr int SystemColorIndex(TColor c) { return static_cast<int>(c & 0xFFu); }
constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFFu); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFFu); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFFu); }
constexpr TColor MakeColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Blend of two RGB colours, per component hot x percent / 100 + normal x (100 - percent) / 100,
// at most 255. Percent outside 0..100 is clamped.
TColor BlendColors(TColor hot, TColor normal, int percent);

}  // namespace nalo
