#pragma once
// Helpers of the control tests: forms on the test display and rendering into bitmaps.
#include <windows.h>

#include <memory>

#include "controls/control.h"
#include "controls/graphics.h"

namespace nalo::test {

// A form with its window made (not shown) and the given client size.
inline std::unique_ptr<Form> MakeForm(int width = 400, int height = 300) {
  auto form = std::make_unique<Form>();
  form->SetClientSize(width, height);
  form->HandleNeeded();
  return form;
}

// Renders a control into a bitmap of its own size, first filled with `ground`.
inline std::unique_ptr<MemoryBitmap> Render(Control& control, COLORREF ground = RGB(1, 2, 3)) {
  auto bitmap = std::make_unique<MemoryBitmap>(control.Width(), control.Height());
  bitmap->Fill(ground);
  control.PaintTo(bitmap->Dc(), 0, 0);
  return bitmap;
}

inline void PumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

inline LPARAM PointParam(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace nalo::test
