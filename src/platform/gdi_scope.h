#pragma once
// Scope owners for device contexts that are borrowed rather than created (GetDC, BeginPaint),
// for a device context's state and for objects selected into one. Each gives back what it took when it
// leaves its scope, so no path out of a drawing routine can leak a DC or leave an object
// selected that its owner is about to delete.
#include <windows.h>

#include <utility>

namespace nalo {

// GetDC / ReleaseDC. A null window borrows the screen's DC. The DC is null when GetDC fails.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint / EndPaint for one WM_PAINT. EndPaint runs even when BeginPaint answered no DC,
// as the paint pair requires.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  ~PaintDc() { ::EndPaint(window_, &paint_); }

  HDC get() const { return dc_; }
  const PAINTSTRUCT& Paint() const { return paint_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// SaveDC / RestoreDC for a scope: selections, colours, modes, clipping and origin made
// inside it are all undone on leaving it.
class DcState {
 public:
  explicit DcState(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
  DcState(const DcState&) = delete;
  DcState& operator=(const DcState&) = delete;
  ~DcState() {
    if (saved_) ::RestoreDC(dc_, saved_);
  }

 private:
  HDC dc_;
  int saved_;
};

// SelectObject with the previous object put back on leaving the scope. The object stays
// owned by the caller and must outlive the scope. A null object or DC selects nothing.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() { Restore(); }

  // Selects another object; the one to put back stays the first scope's.
  void Select(HGDIOBJ object) {
    if (!dc_ || !object) return;
    HGDIOBJ previous = ::SelectObject(dc_, object);
    if (!old_) old_ = previous;
  }
  // Puts the previous object back now.
  void Restore() {
    if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, std::exchange(old_, nullptr));
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace nalo
