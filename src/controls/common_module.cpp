/*
 * Builds the pack's three image lists of 16 by 16 symbols at run time by painting discs, squares
 * and strokes with GDI into 32-bit bitmaps and then setting their alpha. The lists are held by a
 * single instance that lives in a function-local static. CreateJcanCommonModule makes it on
 * demand, JcanCommonModule hands it out, and FreeJcanCommonModule or the end of the program
 * destroys it together with the lists.
 */
#include "controls/common_module.h"

#include <functional>
#include <memory>

#include "controls/graphics.h"
#include "controls/picture.h"
#include "ui_logic/palette.h"

namespace nalo {

namespace {

constexpr int kImageSize = 16;

// The pointer is empty until CreateJcanCommonModule and is destroyed with the other statics at
// exit if not freed before.
std::unique_ptr<TJcanCommonModule>& Instance() {
  static std::unique_ptr<TJcanCommonModule> instance;
  return instance;
}

// Pictures drawn in code: plain symbols on a transparent (black, alpha 0) ground; every
// pixel drawn gets full alpha afterwards.
HBITMAP SymbolBitmap(const std::function<void(HDC)>& paint) {
  HBITMAP bitmap = CreatePaintedBitmap(kImageSize, kImageSize, [&](HDC dc) {
    const RECT all{0, 0, kImageSize, kImageSize};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    paint(dc);
  });
  if (!bitmap) return nullptr;
  DIBSECTION ds{};
  // The alpha pass runs only on a DIB section whose bits are reachable; any other bitmap is
  // returned as painted.
  if (::GetObjectW(bitmap, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBits) {
    auto* px = static_cast<std::uint32_t*>(ds.dsBm.bmBits);
    for (int i = 0; i < kImageSize * kImageSize; ++i) {
      // GDI leaves the alpha byte at 0, so any pixel with a non-zero colour becomes opaque; pixels
      // left pure black stay transparent, including black painted by a symbol.
      if (px[i] & 0x00FFFFFFu) px[i] |= 0xFF000000u;
    }
  }
  return bitmap;
}

void Disc(HDC dc, TColor color) {
  ScopedGdiSelection brush(dc, ::CreateSolidBrush(ColorToRGB(color)));
  ScopedGdiSelection pen(dc, ::CreatePen(PS_SOLID, 1, ColorToRGB(color)));
  ::Ellipse(dc, 1, 1, 15, 15);
}

void Square(HDC dc, TColor color) {
  ScopedGdiSelection brush(dc, ::CreateSolidBrush(ColorToRGB(color)));
  ScopedGdiSelection pen(dc, ::CreatePen(PS_SOLID, 1, ColorToRGB(kClSymbolEdge)));
  ::Rectangle(dc, 2, 2, 14, 14);
}

void Mark(HDC dc, TColor color, const POINT* points, int count) {
  // Two-pixel strokes through the given points in order, for the check and cross marks.
  ScopedGdiSelection pen(dc, ::CreatePen(PS_SOLID, 2, ColorToRGB(color)));
  ::Polyline(dc, points, count);
}

UniqueImageList MakeList(const std::vector<std::function<void(HDC)>>& painters) {
  // Reserves room for one image per painter and grows by 4 when more are added.
  UniqueImageList list(::ImageList_Create(kImageSize, kImageSize, ILC_COLOR32, static_cast<int>(painters.size()), 4));
  if (!list) return list;
  for (const auto& paint : painters) {
    UniqueGdiObject bitmap(SymbolBitmap(paint));
    // A painter whose bitmap cannot be made adds no image, so the images after it move down one
    // index.
    if (bitmap) ::ImageList_Add(list.get(), static_cast<HBITMAP>(bitmap.get()), nullptr);
  }
  return list;
}

}  // namespace

TJcanCommonModule::TJcanCommonModule() {
  // Static storage lets the captureless lambdas below refer to these point arrays.
  static const POINT check[] = {{3, 8}, {6, 11}, {12, 4}};
  static const POINT cross[] = {{4, 4}, {12, 12}};
  static const POINT cross2[] = {{12, 4}, {4, 12}};
  // The order of the painters fixes each image's index: here 0 ok, 1 the red cross, 2 warning, 3
  // information.
  commonImages_ = MakeList({
      [](HDC dc) { Disc(dc, kClOkGreen); Mark(dc, kClWhite, check, 3); },  // ok
      [](HDC dc) { Disc(dc, kClNaloRed); Mark(dc, kClWhite, cross, 2); Mark(dc, kClWhite, cross2, 2); },
      [](HDC dc) { Disc(dc, kClWarningAmber); },  // warning
      [](HDC dc) { Disc(dc, kClNaloNavy); },      // information
  });
  // Tree images: 0 folder, 1 file, 2 device, 3 product.
  treeImages_ = MakeList({
      [](HDC dc) { Square(dc, kClFolderYellow); },  // folder
      [](HDC dc) { Square(dc, kClPaper); },         // file
      [](HDC dc) { Square(dc, kClMedGray); },       // device
      [](HDC dc) { Square(dc, kClNaloIce); },       // product
  });
  // Popup menu images: 0 the navy check, 1 the red cross.
  popupMenuImages_ = MakeList({
      [](HDC dc) { Mark(dc, kClNaloNavy, check, 3); },
      [](HDC dc) { Mark(dc, kClNaloRed, cross, 2); Mark(dc, kClNaloRed, cross2, 2); },
  });
}

TJcanCommonModule* JcanCommonModule() { return Instance().get(); }

void CreateJcanCommonModule() {
  // A second call keeps the existing instance; after FreeJcanCommonModule a call makes a new one.
  if (!Instance()) Instance() = std::make_unique<TJcanCommonModule>();
}

void FreeJcanCommonModule() { Instance().reset(); }

}  // namespace nalo
