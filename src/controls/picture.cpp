#include "controls/picture.h"

namespace nalo {

void Picture::Assign(HBITMAP bitmap) {
  bitmap_.reset(bitmap);
  size_ = {};
  if (bitmap) {
    BITMAP bm{};
    if (::GetObjectW(bitmap, sizeof(bm), &bm)) size_ = {bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight};
  }
  if (OnChange) OnChange();
}

void Picture::AssignCopy(const Picture& other) {
  if (other.Empty()) {
    Clear();
    return;
  }
  Assign(static_cast<HBITMAP>(::CopyImage(other.Handle(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

bool Picture::LoadFromResource(HINSTANCE module, const wchar_t* name) {
  HANDLE image = ::LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!image) return false;
  Assign(static_cast<HBITMAP>(image));
  return true;
}

void Picture::Draw(HDC dc, int x, int y, bool transparent) const {
  if (Empty()) return;
  UniqueDc source(::CreateCompatibleDC(dc));
  if (!source) return;
  HGDIOBJ oldSource = ::SelectObject(source.get(), bitmap_.get());
  const int w = size_.cx, h = size_.cy;
  if (!transparent) {
    ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCCOPY);
  } else {
    // Mask: white where the picture has its transparent colour (the bottom-left pixel).
    UniqueDc maskDc(::CreateCompatibleDC(dc));
    UniqueGdiObject mask(::CreateBitmap(w, h, 1, 1, nullptr));
    if (maskDc && mask) {
      HGDIOBJ oldMask = ::SelectObject(maskDc.get(), mask.get());
      const COLORREF key = ::GetPixel(source.get(), 0, h - 1);
      const COLORREF oldBk = ::SetBkColor(source.get(), key);
      ::BitBlt(maskDc.get(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
      ::SetBkColor(source.get(), oldBk);
      const COLORREF oldDestBk = ::SetBkColor(dc, RGB(255, 255, 255));
      const COLORREF oldDestText = ::SetTextColor(dc, RGB(0, 0, 0));
      ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCINVERT);
      ::BitBlt(dc, x, y, w, h, maskDc.get(), 0, 0, SRCAND);
      ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCINVERT);
      ::SetBkColor(dc, oldDestBk);
      ::SetTextColor(dc, oldDestText);
      ::SelectObject(maskDc.get(), oldMask);
    } else {
      ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCCOPY);
    }
  }
  ::SelectObject(source.get(), oldSource);
}

HBITMAP CreatePaintedBitmap(int width, int height, const std::function<void(HDC)>& paint) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueGdiObject bitmap(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  UniqueDc dc(::CreateCompatibleDC(nullptr));
  if (!bitmap || !dc) return nullptr;
  HGDIOBJ old = ::SelectObject(dc.get(), bitmap.get());
  paint(dc.get());
  ::GdiFlush();
  ::SelectObject(dc.get(), old);
  return static_cast<HBITMAP>(bitmap.release());
}

}  // namespace nalo
