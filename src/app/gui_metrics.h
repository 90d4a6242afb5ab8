#pragma once
// Sizes and fonts of the program's own windows, scaled for the dots per inch of the
// monitor a window is on. GUI thread only.
#include <windows.h>

namespace nalo {

// Dots per inch for a window: its monitor's where the system tells (per-monitor aware
// programs on Windows 10), else the screen's.
UINT WindowDpi(HWND window);

// Scales design pixels (at 96 dpi) to the window's dpi.
class GuiScale {
 public:
  explicit GuiScale(HWND window) : dpi_(WindowDpi(window)) {}
  int operator()(int designPixels) const { return ::MulDiv(designPixels, static_cast<int>(dpi_), 96); }
  UINT Dpi() const { return dpi_; }

 private:
  UINT dpi_;
};

// A new font like the system's message font at the window's dpi (the caller owns it);
// nullptr when the system does not tell its message font.
HFONT CreateMessageFont(HWND window);

}  // namespace nalo
