#pragma once
// A bitmap picture for buttons: owns its GDI bitmap, draws opaque or with the colour of its
// bottom-left pixel left out.
#include <windows.h>

#include <functional>
#include <string>

#include "controls/graphics.h"
#include "platform/unique_resource.h"

namespace nalo {

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Empty() const { return !bitmap_; }
  int Width() const { return size_.cx; }
  int Height() const { return size_.cy; }
  HBITMAP Handle() const { return static_cast<HBITMAP>(bitmap_.get()); }

  // Takes ownership of the bitmap (nullptr clears).
  void Assign(HBITMAP bitmap);
  void AssignCopy(const Picture& other);
  void Clear() { Assign(nullptr); }
  // A bitmap resource of the module; false leaves the picture as it was.
  [[nodiscard]] bool LoadFromResource(HINSTANCE module, const wchar_t* name);
  // An encoded picture (PNG, BMP, GIF, JPEG) through the system's imaging codecs; PNG alpha
  // is kept. False (picture unchanged) when the data cannot be decoded.
  [[nodiscard]] bool LoadFromMemory(const void* data, size_t sizeBytes);
  [[nodiscard]] bool LoadFromFile(const std::wstring& path);

  // True when the picture carries per-pixel alpha (drawn blended, never keyed).
  bool HasAlpha() const { return hasAlpha_; }

  // At natural size; `transparent` leaves out the colour of the bottom-left pixel.
  void Draw(HDC dc, int x, int y, bool transparent) const;
  // Scaled into a rectangle.
  void StretchDraw(HDC dc, const Rect& r) const;

  std::function<void()> OnChange;

 private:
  UniqueGdiObject bitmap_;
  Size size_;
  bool hasAlpha_ = false;
};

// A 32-bit bitmap of the given size, drawn by a callback into a memory DC. For pictures
// made in code.
HBITMAP CreatePaintedBitmap(int width, int height, const std::function<void(HDC)>& paint);

}  // namespace nalo
