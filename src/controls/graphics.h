#pragma once
// GDI pieces of the control layer: colours, fonts, pens, memory bitmaps, pixels per inch.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdi_scope.h"
#include "platform/unique_resource.h"
#include "ui_logic/geometry.h"

namespace nalo {

// RGB of a colour value; system colours are resolved with GetSysColor.
COLORREF ColorToRGB(TColor color);

inline RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline Rect FromRECT(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// Pixels per inch of the screen (GetDeviceCaps LOGPIXELSX), 96 when unknown.
int ScreenPixelsPerInch();
// Pixels per inch of the monitor a window is on: GetDpiForWindow where the system has it,
// else the screen's.
int PixelsPerInchForWindow(HWND window);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A logical font with change notification; the GDI font is made on first use.
// Height is in pixels (negative: character height, as in LOGFONT); Size is in points at
// PixelsPerInch (96 unless the font was scaled).
class Font {
 public:
  Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  void Assign(const Font& other);  // copies every attribute, one change event

  const std::wstring& Name() const { return name_; }
  void SetName(const std::wstring& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  int Size() const;
  void SetSize(int points);
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi > 0 ? ppi : 96; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  unsigned Style() const { return style_; }
  void SetStyle(unsigned style);
  // Scales height and pixels per inch together, so Size stays.
  void Scale(int numerator, int denominator);

  HFONT Handle() const;

  std::function<void()> OnChange;

 private:
  void Changed();

  std::wstring name_ = L"Tahoma";
  int height_ = -11;
  int pixelsPerInch_ = 96;
  TColor color_ = kClWindowText;
  unsigned style_ = 0;
  mutable UniqueGdiObject handle_;
};

enum TPenStyle { psSolid, psDash, psDot, psClear };

struct Pen {
  TColor color = kClBlack;
  int width = 1;
  TPenStyle style = psSolid;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// A 32-bit top-down DIB section selected into its own memory DC.
class MemoryBitmap {
 public:
  MemoryBitmap(int width, int height);
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  bool Valid() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_.get(); }
  HBITMAP Bitmap() const { return static_cast<HBITMAP>(bitmap_.get()); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGB of a pixel; 0 outside the bitmap.
  COLORREF Pixel(int x, int y) const;
  void Fill(COLORREF color);

 private:
  int width_ = 0;
  int height_ = 0;
  UniqueGdiObject bitmap_;
  UniqueDc dc_;
  std::optional<SelectedObject> selection_;  // leaves before the DC and the bitmap
  std::uint32_t* bits_ = nullptr;
};

// A GDI object created for one drawing step and selected into a DC; restores the DC's
// previous object and deletes its own on leaving the scope.
class ScopedGdiSelection {
 public:
  ScopedGdiSelection(HDC dc, HGDIOBJ object) : object_(object), selection_(dc, object) {}

 private:
  UniqueGdiObject object_;
  SelectedObject selection_;  // put back before the object is deleted
};

// Creates a GDI pen for a Pen value (a null pen for psClear or width 0).
HPEN CreatePenFor(const Pen& pen);

void FillSolid(HDC dc, const Rect& r, TColor color);
// Width and height of a text in the DC's current font.
Size TextExtent(HDC dc, const std::wstring& text);

}  // namespace nalo
