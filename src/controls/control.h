#pragma once
// The program's own small windowing layer: controls that own a window (WinControl) or
// paint into their parent's client area (graphic controls), and forms.
//
// All calls are made on the GUI thread. Bounds, fonts and other sizes are given at 96 pixels
// per inch; a form scales itself and its controls to its monitor when its window is made.
// Window handles are made lazily: a form when shown (or Handle() is called), child windows
// with their parent's, or at once when created through New<T> under a parent that has one.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/graphics.h"
#include "platform/unique_resource.h"
#include "ui_logic/layout.h"

namespace nalo {

class WinControl;

class Control {
 public:
  explicit Control(WinControl* parent);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  // Called once after construction by New<T>; windowed controls make their window here when
  // the parent already has one.
  virtual void AfterConstruction() {}

  WinControl* Parent() const { return parent_; }
  void SetParent(WinControl* parent);
  virtual bool IsWindowed() const { return false; }

  const std::wstring& Name() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }

  // Position in the parent's client area.
  const Rect& Bounds() const { return bounds_; }
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  virtual Size ClientSize() const { return {Width(), Height()}; }
  Rect ClientRect() const { return {0, 0, ClientSize().cx, ClientSize().cy}; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);

  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // Tooltip text; shown for windowed controls on a form while ShowHint is set.
  const std::wstring& Hint() const { return hint_; }
  void SetHint(const std::wstring& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);

  // The font; changing it switches ParentFont off.
  Font& GetFont() { return font_; }
  const Font& GetFont() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);

  virtual void Invalidate();

  // Renders the control (and, for windowed controls, its children) into dc with its top-left
  // at (x, y). For tests, print-outs and double buffering.
  virtual void PaintTo(HDC dc, int x, int y);

  // Scales bounds, the own font and the control's own sizes by numerator / denominator.
  virtual void ChangeScale(int numerator, int denominator);
  // Pixels per inch the control is currently scaled to (its form's).
  int PixelsPerInch() const;

  // Takes ownership of another control; owned controls are destroyed before this one, in
  // reverse order of adoption.
  template <typename T>
  T* Own(std::unique_ptr<T> control) {
    T* raw = control.get();
    owned_.push_back(std::move(control));
    return raw;
  }

  // Mouse input in client coordinates. Graphic controls get it from their parent.
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseMove(int x, int y, UINT keys);
  virtual void MouseDown(int x, int y, UINT keys);
  virtual void MouseUp(int x, int y, UINT keys);
  virtual void Click();

  std::function<void(Control&)> OnClick;
  std::function<void(Control&, int x, int y)> OnMouseMove;
  std::function<void(Control&, int x, int y)> OnMouseDown;
  std::function<void(Control&, int x, int y)> OnMouseUp;

  // Screen position of a client point (through the nearest window).
  POINT ClientToScreenPoint(int x, int y) const;

 protected:
  friend class WinControl;
  friend class Form;

  // Paints the control in its own client coordinates. Runs inside a DcState, so fonts,
  // colours and modes chosen here are undone when it returns.
  virtual void Paint(HDC) {}
  virtual void BoundsChanged(const Rect& old);
  virtual void VisibleChanged();
  virtual void EnabledChanged() { Invalidate(); }
  virtual void CaptionChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void ColorChanged() { Invalidate(); }
  virtual void HintChanged() {}

  // Sets bounds without recording them as the anchoring origin (used by alignment).
  void SetBoundsInternal(const Rect& r);
  void ParentFontChanged();
  void DestroyOwned();

 private:
  void RecordAnchorOrigin();

  WinControl* parent_ = nullptr;
  std::wstring name_;
  Rect bounds_;
  TAlign align_ = alNone;
  TAnchors anchors_ = kDefaultAnchors;
  Rect anchorOrigin_;
  Size anchorParentSize_;
  bool visible_ = true;
  bool enabled_ = true;
  std::wstring caption_;
  TColor color_ = kClBtnFace;
  std::wstring hint_;
  bool showHint_ = false;
  Font font_;
  bool parentFont_ = true;
  bool applyingParentFont_ = false;
  std::vector<std::unique_ptr<Control>> owned_;
};

// A control that owns a window. By default a window of the layer's own class, painted
// through Paint (double-buffered when asked); derived controls may wrap a system class.
class WinControl : public Control {
 public:
  explicit WinControl(WinControl* parent);
  ~WinControl() override;

  void AfterConstruction() override;
  bool IsWindowed() const override { return true; }

  HWND Handle();
  bool HandleAllocated() const { return static_cast<bool>(hwnd_); }
  void HandleNeeded();
  void DestroyHandle();

  const std::vector<Control*>& Children() const { return children_; }
  Size ClientSize() const override;

  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }

  // Lays out aligned and anchored children anew.
  void Realign();

  void Invalidate() override;
  void InvalidateArea(const Rect& r);
  void PaintTo(HDC dc, int x, int y) override;
  void ChangeScale(int numerator, int denominator) override;

  bool Focused() const;
  void SetFocus();
  // The focused window is this control's window or lies inside it.
  bool ContainsFocus() const;
  // Focuses the first tab stop inside this control; false when there is none.
  bool SelectFirst();
  // Moves the control to the top of its siblings (window z-order and painting order).
  void BringToFront();

  // Message handling; derived controls override and call the base for the rest.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The child windowed control that owns a window handle, or nullptr.
  WinControl* FindChildByHandle(HWND child) const;
  // The first windowed descendant (depth first, in child order) that matches, or nullptr.
  WinControl* FindDescendant(const std::function<bool(WinControl&)>& match);

  // Buttons that Enter and Escape click on a form.
  virtual bool IsDefaultButton() const { return false; }
  virtual bool IsCancelButton() const { return false; }

 protected:
  struct CreateParams {
    std::wstring className;  // empty: the layer's own class
    DWORD style = 0;
    DWORD exStyle = 0;
  };
  virtual void GetCreateParams(CreateParams& params);
  // After the window was made (font set, before the children's windows are made).
  virtual void HandleCreated() {}

  // Background and own painting plus the graphic children. Own-class windows only.
  virtual void PaintWindow(HDC dc);
  // Fills the background; controls that paint all of their area override with nothing.
  virtual void PaintBackground(HDC dc);

  // Notifications reflected from the parent's window.
  virtual void CommandNotify(WORD /*code*/) {}
  virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }
  virtual bool NotifyReflected(const NMHDR&, LRESULT&) { return false; }
  // Background brush for a child system control (WM_CTLCOLOR*); nullptr for the default.
  virtual HBRUSH ControlColor(HDC) { return nullptr; }

  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

  void BoundsChanged(const Rect& old) override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void CaptionChanged() override;
  void FontChanged() override;
  void HintChanged() override;

  bool IsOwnClass() const { return ownClass_; }

 private:
  friend class Control;
  friend class Form;
  static LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void InsertChild(Control* child);
  void RemoveChild(Control* child);
  void PaintGraphicChildren(HDC dc);
  Control* GraphicChildAt(int x, int y) const;
  void UpdateMouseControl(Control* target);
  void WmPaint();

  UniqueWindow hwnd_;
  bool ownClass_ = true;
  bool subclassed_ = false;
  bool doubleBuffered_ = false;
  bool trackingLeave_ = false;
  bool realigning_ = false;
  std::vector<Control*> children_;
  Control* mouseControl_ = nullptr;
  Control* captureControl_ = nullptr;
};

// A top-level window that owns its controls (through Own) and scales them to its monitor.
class Form : public WinControl {
 public:
  Form();
  ~Form() override;

  // Client size at 96 pixels per inch; the window gets the frame around it.
  void SetClientSize(int width, int height);
  Size ClientSize() const override;

  void ShowForm();  // makes the windows and shows the form
  void Close();     // as the close box: asks OnCloseQuery, then hides (and ends the loop when main form)

  int CurrentPixelsPerInch() const { return pixelsPerInch_; }
  // Scales the form and every control on it from the current to a new value.
  void ScaleTo(int pixelsPerInch);

  // The loop ends when this form closes.
  void SetMainForm(bool value) { mainForm_ = value; }

  // Shows the form modally (other top-level windows of the thread disabled) until
  // ModalResult becomes non-zero or the form closes (ModalResult 2, Cancel). Returns it.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  // Registers or updates the tooltip of a windowed control on this form.
  void UpdateHint(WinControl& control);
  HWND TooltipWindow() const { return tooltip_.get(); }

  std::function<bool(Form&)> OnCloseQuery;  // false keeps the form open
  std::function<void(Form&)> OnClose;

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Runs the message loop until WM_QUIT; dialog keys go to the active form.
  static int RunMessageLoop();

 protected:
  void GetCreateParams(CreateParams& params) override;
  void HandleCreated() override;
  void BoundsChanged(const Rect& old) override;

 private:
  int pixelsPerInch_ = 96;
  int modalResult_ = 0;
  bool modal_ = false;
  UniqueWindow tooltip_;
  Size clientSize_{400, 300};
  bool mainForm_ = false;
  bool syncingBounds_ = false;
};

// The form a control is on, or nullptr.
Form* FormOf(Control* control);

// Creates a control, hands it to its owner and finishes its construction.
template <typename T, typename... Args>
T* New(Control& owner, Args&&... args) {
  T* raw = owner.Own(std::make_unique<T>(std::forward<Args>(args)...));
  raw->AfterConstruction();
  return raw;
}

// A control that paints into its parent's client area and has no window.
class GraphicControl : public Control {
 public:
  explicit GraphicControl(WinControl* parent) : Control(parent) {}
};

}  // namespace nalo
