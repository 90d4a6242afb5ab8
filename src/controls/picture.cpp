/*
 * Loads bitmaps from a module resource, from encoded bytes or from a file, and draws them blended,
 * stretched or with one colour keyed out. Every load ends in Assign, which takes ownership,
 * measures the bitmap and raises OnChange. LoadFromMemory decodes with WIC into a top-down 32-bit
 * premultiplied DIB and sets hasAlpha_ only after Assign, because Assign clears it. Drawing uses
 * GdiAlphaBlend for alpha pictures and BitBlt or StretchBlt otherwise. CreatePaintedBitmap makes a
 * picture in code on a memory DC.
 */
#include "controls/picture.h"

#include <objbase.h>
#include <wincodec.h>

#include <string>

#include "core/file_bytes.h"
#include "platform/com_ptr.h"

namespace nalo {

namespace {

// Pictures larger than this are refused unread.
constexpr uint64_t kMaxPictureFileBytes = 64 * 1024 * 1024;

// {cacaf262-9370-4615-a13b-9f5539da4c0a}
constexpr CLSID kClsidWicImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
// {6fddc324-4e03-4bfe-b185-3d77768dc910}
constexpr GUID kWicPixelFormat32bppPBGRA = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x10}};

}  // namespace

void Picture::Assign(HBITMAP bitmap) {
  bitmap_.reset(bitmap);
  hasAlpha_ = false;
  size_ = {};
  if (bitmap) {
    BITMAP bm{};
    // The height is stored as its magnitude, so a reported -200 becomes 200.
    if (::GetObjectW(bitmap, sizeof(bm), &bm)) size_ = {bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight};
  }
  // OnChange fires on every assignment, clearing included.
  if (OnChange) OnChange();
}

void Picture::AssignCopy(const Picture& other) {
  if (other.Empty()) {
    Clear();
    return;
  }
  // LR_CREATEDIBSECTION gives a separate DIB-section copy, so the two pictures own different
  // handles. If the copy fails, CopyImage returns null and Assign clears this picture.
  Assign(static_cast<HBITMAP>(::CopyImage(other.Handle(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

bool Picture::LoadFromResource(HINSTANCE module, const wchar_t* name) {
  HANDLE image = ::LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  // On failure nothing is assigned, so the old bitmap stays and OnChange is not raised.
  if (!image) return false;
  Assign(static_cast<HBITMAP>(image));
  return true;
}

bool Picture::LoadFromMemory(const void* data, size_t sizeBytes) {
  // The upper bound keeps the length within the DWORD that InitializeFromMemory takes in the cast
  // below.
  if (!data || sizeBytes == 0 || sizeBytes > 0x7FFFFFFF) return false;
  // CoCreateInstance needs COM on this thread. It is declared first so it is destroyed last, after
  // every ComRef below has released its interface.
  ScopedComInit com;
  ComRef<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(kClsidWicImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(factory.put())))) {
    return false;
  }
  ComRef<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.put())) ||
      FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(sizeBytes)))) {
    return false;
  }
  ComRef<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnLoad, decoder.put()))) return false;
  ComRef<IWICBitmapFrameDecode> frame;
  // Only frame 0 is decoded, so a multi-frame image shows its first frame.
  if (FAILED(decoder->GetFrame(0, frame.put()))) return false;
  ComRef<IWICFormatConverter> converter;
  // Every source format is converted to 32bpp premultiplied BGRA, the layout GdiAlphaBlend with
  // AC_SRC_ALPHA expects.
  if (FAILED(factory->CreateFormatConverter(converter.put())) ||
      FAILED(converter->Initialize(frame.get(), kWicPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return false;
  }
  UINT width = 0, height = 0;
  // Both sides must lie in 1..16384. That also keeps stride*height within a UINT: 16384*4*16384 is
  // 2^30.
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = static_cast<LONG>(width);
  // A negative height makes the DIB top-down, so the first row CopyPixels writes lands at the top.
  bi.bmiHeader.biHeight = -static_cast<LONG>(height);
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueGdiObject bitmap(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return false;
  // Rows of a 32-bit DIB need no padding, so the stride is exactly width*4. A 100-pixel-wide
  // picture gives 400 bytes per row.
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) return false;
  bool alpha = false;
  const auto* px = static_cast<const std::uint32_t*>(bits);
  // Alpha counts as present when any pixel's top byte is below 255, and the scan stops at the
  // first one. A fully opaque picture keeps the StretchBlt and keyed paths.
  for (size_t i = 0; i < static_cast<size_t>(width) * height && !alpha; ++i) alpha = (px[i] >> 24) != 0xFF;
  Assign(static_cast<HBITMAP>(bitmap.release()));
  // This is set after Assign, because Assign resets the flag to false.
  hasAlpha_ = alpha;
  return true;
}

bool Picture::LoadFromFile(const std::wstring& path) {
  std::string data;
  // Files over kMaxPictureFileBytes, unreadable files and empty files fail before any decoding.
  if (!ReadFileBytes(path, data, kMaxPictureFileBytes) || data.empty()) return false;
  return LoadFromMemory(data.data(), data.size());
}

void Picture::StretchDraw(HDC dc, const Rect& r) const {
  // An empty picture or an empty target draws nothing.
  if (Empty() || r.IsEmpty()) return;
  UniqueDc source(::CreateCompatibleDC(dc));
  if (!source) return;
  const SelectedObject bitmap(source.get(), bitmap_.get());
  if (hasAlpha_) {
    // Constant alpha 255 together with AC_SRC_ALPHA blends by each pixel's premultiplied alpha
    // alone.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(dc, r.left, r.top, r.Width(), r.Height(), source.get(), 0, 0, size_.cx, size_.cy, blend);
  } else {
    // HALFTONE scales more smoothly. GDI requires the brush origin to be set after choosing it, so
    // the origin is set to 0,0 here. Both the mode and the origin are restored afterwards, leaving
    // the caller's DC as it was.
    const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
    POINT origin;
    ::SetBrushOrgEx(dc, 0, 0, &origin);
    ::StretchBlt(dc, r.left, r.top, r.Width(), r.Height(), source.get(), 0, 0, size_.cx, size_.cy, SRCCOPY);
    ::SetStretchBltMode(dc, oldMode);
    ::SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  }
}

void Picture::Draw(HDC dc, int x, int y, bool transparent) const {
  if (Empty()) return;
  if (hasAlpha_) {
    // Alpha pictures ignore `transparent` and are blended at natural size instead.
    StretchDraw(dc, RectOf(x, y, size_.cx, size_.cy));
    return;
  }
  UniqueDc source(::CreateCompatibleDC(dc));
  if (!source) return;
  const SelectedObject bitmap(source.get(), bitmap_.get());
  const int w = size_.cx, h = size_.cy;
  if (!transparent) {
    ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCCOPY);
  } else {
    // Mask: white where the picture has its transparent colour (the bottom-left pixel).
    UniqueDc maskDc(::CreateCompatibleDC(dc));
    // This is a monochrome bitmap with one bit per pixel, used as the mask.
    UniqueGdiObject mask(::CreateBitmap(w, h, 1, 1, nullptr));
    if (maskDc && mask) {
      const SelectedObject maskBitmap(maskDc.get(), mask.get());
      // When colour is copied to monochrome, pixels equal to the source's background colour become
      // white and all others black. Setting the background to the key colour therefore marks
      // exactly the key pixels.
      const COLORREF key = ::GetPixel(source.get(), 0, h - 1);
      const COLORREF oldBk = ::SetBkColor(source.get(), key);
      ::BitBlt(maskDc.get(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
      ::SetBkColor(source.get(), oldBk);
      // From mono to colour, white bits take the destination's background colour and black bits
      // its text colour, so white/black make the mask all-ones/all-zeros for SRCAND. The three
      // blits compute ((d^s)&m)^s. Where the mask is white this is d^s^s = d, so the destination
      // shows through. Where it is black it is 0^s = s, so the picture is drawn.
      const COLORREF oldDestBk = ::SetBkColor(dc, ColorToRGB(kClWhite));
      const COLORREF oldDestText = ::SetTextColor(dc, ColorToRGB(kClBlack));
      ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCINVERT);
      ::BitBlt(dc, x, y, w, h, maskDc.get(), 0, 0, SRCAND);
      ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCINVERT);
      ::SetBkColor(dc, oldDestBk);
      ::SetTextColor(dc, oldDestText);
    } else {
      ::BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCCOPY);
    }
  }
}

// The result is a top-down 32-bit DIB section. It is null if the bitmap or the DC cannot be made,
// and the caller owns the returned handle.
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
  {
    const SelectedObject selected(dc.get(), bitmap.get());
    // GdiFlush makes sure batched drawing has reached the DIB's bits before the bitmap is
    // deselected and handed out.
    paint(dc.get());
    ::GdiFlush();
  }
  // release hands ownership to the caller, and the memory DC is deleted on return.
  return static_cast<HBITMAP>(bitmap.release());
}

}  // namespace nalo
