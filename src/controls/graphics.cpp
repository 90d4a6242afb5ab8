/*
 * Converts colour values to RGB, finds pixels per inch, and implements the Font, MemoryBitmap,
 * pen, fill and text-measure helpers. A Font keeps only logical attributes and builds its GDI font
 * lazily in Handle. Its setters here and Assign and Scale drop that cached handle through Changed
 * and then fire OnChange, so the next Handle call builds a font with the new values. MemoryBitmap
 * creates its DIB section and memory DC in the constructor and selects one into the other. Pixel
 * then reads the DIB's memory directly.
 */
#include "controls/graphics.h"

#include "platform/system_library.h"
#include "core/assign_changed.h"

namespace nalo {

COLORREF ColorToRGB(TColor color) {
  if (IsSystemColor(color)) return ::GetSysColor(SystemColorIndex(color));
  // A non-system colour only loses its top byte, so 0x12345678 gives 0x00345678.
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

int ScreenPixelsPerInch() {
  const WindowDc screen(nullptr);
  // A failed screen DC, like a non-positive answer below, falls back to 96.
  if (!screen) return 96;
  const int ppi = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
  return ppi > 0 ? ppi : 96;
}

int PixelsPerInchForWindow(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up once, on the first call; when the lookup yields null, every call uses the screen's
  // value.
  static const GetDpiForWindowFn getDpi = GetProc<GetDpiForWindowFn>(LoadSystemLibrary(L"user32.dll"), "GetDpiForWindow");
  // A null window or a zero answer also falls back to the screen's pixels per inch.
  if (getDpi && window) {
    const UINT dpi = getDpi(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenPixelsPerInch();
}

Font::Font() = default;

void Font::Changed() {
  // Dropping the cached GDI font makes the next Handle() create one from the current attributes.
  handle_.reset();
  if (OnChange) OnChange();
}

void Font::Assign(const Font& other) {
  // Self-assignment returns before Changed, so it raises no change event.
  if (&other == this) return;
  name_ = other.name_;
  height_ = other.height_;
  pixelsPerInch_ = other.pixelsPerInch_;
  color_ = other.color_;
  style_ = other.style_;
  Changed();
}

void Font::SetName(const std::wstring& name) {
  if (AssignIfChanged(name_, name)) Changed();
}

void Font::SetHeight(int height) {
  if (AssignIfChanged(height_, height)) Changed();
}

// Pixel height to points: height -11 at 96 pixels per inch is -(-11*72/96) = 8.25, so 8 points.
int Font::Size() const { return -MulDivRound(height_, 72, pixelsPerInch_); }

// Points to a negative pixel height: 8 points at 96 pixels per inch is 8*96/72 ≈ 10.7, so about
// -11.
void Font::SetSize(int points) { SetHeight(-MulDivRound(points, pixelsPerInch_, 72)); }

void Font::SetColor(TColor color) {
  if (AssignIfChanged(color_, color)) Changed();
}

void Font::SetStyle(unsigned style) {
  if (AssignIfChanged(style_, style)) Changed();
}

void Font::Scale(int numerator, int denominator) {
  // Equal factors or a zero denominator leave the font untouched and raise no event.
  if (numerator == denominator || denominator == 0) return;
  // Both values take the same ratio: -11 at 96 scaled by 2/1 becomes -22 at 192, still 8 points.
  pixelsPerInch_ = MulDivRound(pixelsPerInch_, numerator, denominator);
  height_ = MulDivRound(height_, numerator, denominator);
  Changed();
}

HFONT Font::Handle() const {
  if (!handle_) {
    LOGFONTW lf{};
    lf.lfHeight = height_;
    // Only the four TFontStyle bits are read; other bits in style_ have no effect.
    lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style_ & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (style_ & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (style_ & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    // lstrcpynW cuts names longer than LF_FACESIZE - 1 characters and always null-terminates.
    lstrcpynW(lf.lfFaceName, name_.c_str(), LF_FACESIZE);
    handle_.reset(::CreateFontIndirectW(&lf));
  }
  return static_cast<HFONT>(handle_.get());
}

// Sizes below 1 are raised to 1, so a 0×0 request still gives a 1×1 bitmap.
MemoryBitmap::MemoryBitmap(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width_;
  // A negative height makes the DIB top-down, so row y starts at bits_ + y * width_, as Pixel
  // assumes.
  bi.bmiHeader.biHeight = -height_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  dc_.reset(::CreateCompatibleDC(nullptr));
  // If either creation fails, bits_ stays null and Valid() is false, so Pixel returns 0 and Fill
  // does nothing.
  if (bitmap_ && dc_) {
    selection_.emplace(dc_.get(), bitmap_.get());
    bits_ = static_cast<std::uint32_t*>(bits);
  }
}

COLORREF MemoryBitmap::Pixel(int x, int y) const {
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  ::GdiFlush();
  const std::uint32_t v = bits_[static_cast<size_t>(y) * width_ + x];
  // A 32-bit BI_RGB pixel is stored as 0x00RRGGBB; the shifts take it apart and RGB repacks it as
  // a COLORREF.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void MemoryBitmap::Fill(COLORREF color) {
  if (!Valid()) return;
  RECT r{0, 0, width_, height_};
  UniqueGdiObject brush(::CreateSolidBrush(color));
  ::FillRect(dc_.get(), &r, static_cast<HBRUSH>(brush.get()));
}

HPEN CreatePenFor(const Pen& pen) {
  // Returns the stock NULL_PEN for psClear or a non-positive width; any style other than dash or
  // dot becomes solid.
  if (pen.style == psClear || pen.width <= 0) return static_cast<HPEN>(::GetStockObject(NULL_PEN));
  const int style = pen.style == psDash ? PS_DASH : pen.style == psDot ? PS_DOT : PS_SOLID;
  return ::CreatePen(style, pen.width, ColorToRGB(pen.color));
}

void FillSolid(HDC dc, const Rect& r, TColor color) {
  if (r.IsEmpty()) return;
  // ExtTextOutW with ETO_OPAQUE and no text paints the rectangle in the background colour, so no
  // brush is needed. The old background colour is then put back.
  const COLORREF old = ::SetBkColor(dc, ColorToRGB(color));
  const RECT rc = ToRECT(r);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  ::SetBkColor(dc, old);
}

Size TextExtent(HDC dc, const std::wstring& text) {
  SIZE s{0, 0};
  if (!text.empty()) {
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  } else {
    // For empty text the width stays 0 and the height is the current font's line height.
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    s.cy = tm.tmHeight;
  }
  return {s.cx, s.cy};
}

}  // namespace nalo
