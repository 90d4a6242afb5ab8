/*
 * Finds the dots per inch for a window and builds a message font sized for it. The per-monitor
 * functions GetDpiForWindow and SystemParametersInfoForDpi are looked up in user32 and used when
 * exported. Otherwise the values come from the screen device context and the plain system query,
 * scaled to the window's value.
 */
#include "app/gui_metrics.h"

#include "platform/gdi_scope.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

HMODULE User32() {
  // The handle is cached in a static. GetModuleHandleW does not load the library; it only finds it
  // when it is already in the process.
  static const HMODULE module = ::GetModuleHandleW(L"user32.dll");
  return module;
}

UINT ScreenDpi() {
  const WindowDc screen(nullptr);
  // A missing screen DC or a non-positive answer gives 96.
  const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

bool QueryMetrics(NONCLIENTMETRICSW& metrics, UINT dpi, bool forDpi) {
  static const auto forDpiFn = GetProc<SystemParametersInfoForDpiFn>(User32(), "SystemParametersInfoForDpi");
  // Before Vista the structure ends before iPaddedBorderWidth and the full size is refused.
  for (const UINT size : {static_cast<UINT>(sizeof(NONCLIENTMETRICSW)),
                          static_cast<UINT>(sizeof(NONCLIENTMETRICSW) - sizeof(int))}) {
    metrics = NONCLIENTMETRICSW{};
    metrics.cbSize = size;
    // The per-dpi query is used only when asked for and exported; otherwise the plain system query
    // answers.
    const BOOL ok = forDpi && forDpiFn ? forDpiFn(SPI_GETNONCLIENTMETRICS, size, &metrics, 0, dpi)
                                       : ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, size, &metrics, 0);
    if (ok) return true;
  }
  return false;
}

}  // namespace

UINT WindowDpi(HWND window) {
  static const auto fn = GetProc<GetDpiForWindowFn>(User32(), "GetDpiForWindow");
  if (fn && window) {
    // A zero answer, as for a window the function cannot use, falls back to the screen's value.
    if (const UINT dpi = fn(window)) return dpi;
  }
  return ScreenDpi();
}

HFONT CreateMessageFont(HWND window) {
  const UINT dpi = WindowDpi(window);
  NONCLIENTMETRICSW metrics;
  if (QueryMetrics(metrics, dpi, true)) return ::CreateFontIndirectW(&metrics.lfMessageFont);
  if (!QueryMetrics(metrics, dpi, false)) return nullptr;
  // The plain query answers for the system dpi.
  LOGFONTW font = metrics.lfMessageFont;
  // For example, a -12 message height at a system 96 dpi becomes MulDiv(-12, 144, 96) = -18 for a
  // window at 144 dpi.
  font.lfHeight = ::MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(ScreenDpi()));
  return ::CreateFontIndirectW(&font);
}

}  // namespace nalo
