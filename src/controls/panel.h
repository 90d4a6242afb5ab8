#pragma once
// Plain windowed containers and wrappers of the system's controls.
#include <functional>
#include <string>

#include "controls/control.h"

namespace nalo {

// A container window of the layer's own class: fills itself with Color (or, with
// ParentBackground, its parent's colour) and lets OnPaint draw on top.
class Panel : public WinControl {
 public:
  explicit Panel(WinControl* parent) : WinControl(parent) {}

  bool ParentBackground() const { return parentBackground_; }
  void SetParentBackground(bool value);

  // Drawn after the background, before the graphic children.
  std::function<void(Panel&, HDC)> OnPaint;
  std::function<void(Panel&)> OnResize;

 protected:
  void PaintBackground(HDC dc) override;
  void Paint(HDC dc) override {
    if (OnPaint) OnPaint(*this, dc);
  }
  void BoundsChanged(const Rect& old) override;

 private:
  bool parentBackground_ = false;
};

// A window of a system class ("STATIC", "BUTTON", "EDIT", WC_LISTVIEWW, ...) with its
// notifications reflected back to it.
class SystemControl : public WinControl {
 public:
  SystemControl(WinControl* parent, std::wstring className, DWORD style, DWORD exStyle = 0)
      : WinControl(parent), className_(std::move(className)), style_(style), exStyle_(exStyle) {}

  // WM_COMMAND notification codes (BN_CLICKED, EN_CHANGE, ...).
  std::function<void(SystemControl&, WORD)> OnCommand;
  // WM_NOTIFY; return true when handled, with the result in the second argument.
  std::function<bool(SystemControl&, const NMHDR&, LRESULT&)> OnNotify;

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return ::SendMessageW(Handle(), message, wParam, lParam); }

  // Static texts, check boxes and radio buttons draw on the parent's colour (default) or
  // on their own Color; the text takes the font's colour.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);

 protected:
  void GetCreateParams(CreateParams& params) override {
    params.className = className_;
    params.style = WS_CHILD | WS_CLIPSIBLINGS | style_;
    params.exStyle = exStyle_;
  }
  void CommandNotify(WORD code) override {
    if (OnCommand) OnCommand(*this, code);
  }
  bool NotifyReflected(const NMHDR& header, LRESULT& result) override { return OnNotify && OnNotify(*this, header, result); }
  HBRUSH ControlColor(HDC dc) override;
  void ColorChanged() override;

 private:
  bool parentColor_ = true;
  UniqueGdiObject brush_;
  COLORREF brushColor_ = CLR_INVALID;
  std::wstring className_;
  DWORD style_;
  DWORD exStyle_;
};

}  // namespace nalo
