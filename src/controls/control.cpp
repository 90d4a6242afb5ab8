/*
 * Implements the control tree: windowless controls that paint into their parent, windowed controls
 * that wrap either a window of the program's own class or a subclassed system control, and
 * top-level forms. Window handles are made lazily by HandleNeeded, parent first, then each
 * windowed child; both window procedures lead to Dispatch and the virtual WndProc. An own-class
 * window paints its windowless children, routes mouse input to them with capture, and hands
 * WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR* and WM_NOTIFY back to the child object that sent them.
 * Layout is done by Realign from each child's align and anchors, and ChangeScale and Form::ScaleTo
 * resize the tree for a new pixels-per-inch. Form adds the modal loop, dialog keys, tooltips and
 * tracking of the window's own moves.
 */
#include "controls/control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include "core/assign_changed.h"

namespace nalo {

namespace {

constexpr wchar_t kOwnClassName[] = L"NaloWinControl";
constexpr UINT_PTR kSubclassId = 0x4E414C4F;

}  // namespace

// ---------------------------------------------------------------------------------------
// Control

Control::Control(WinControl* parent) {
  // A font change made outside ParentFontChanged detaches the control from the parent's font, so a
  // font set on the control itself is kept afterwards.
  font_.OnChange = [this] {
    if (!applyingParentFont_) parentFont_ = false;
    FontChanged();
  };
  if (parent) SetParent(parent);
}

Control::~Control() {
  // Owned controls go before the control leaves its parent, so they are destroyed while the tree
  // is still intact.
  DestroyOwned();
  if (parent_) {
    if (!IsWindowed()) parent_->InvalidateArea(bounds_);
    parent_->RemoveChild(this);
  }
  font_.OnChange = nullptr;
}

void Control::DestroyOwned() {
  // Destroys the owned controls last to first; each is taken out of owned_ before it dies, so its
  // destructor never sees itself in the vector.
  while (!owned_.empty()) {
    std::unique_ptr<Control> last = std::move(owned_.back());
    owned_.pop_back();
    last.reset();
  }
}

void Control::SetParent(WinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    // A windowless control leaves a hole in the old parent's painting, so that area is repainted.
    if (!IsWindowed()) parent_->InvalidateArea(bounds_);
    parent_->RemoveChild(this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->InsertChild(this);
    if (parentFont_) ParentFontChanged();
    // The anchor reference is taken against the new parent's client size.
    RecordAnchorOrigin();
    if (IsWindowed()) {
      auto* self = static_cast<WinControl*>(this);
      if (self->HandleAllocated()) {
        // Without a parent window the window goes; it is made again with the parent's.
        if (parent_->HandleAllocated()) {
          ::SetParent(self->hwnd_.get(), parent_->hwnd_.get());
        } else {
          self->DestroyHandle();
        }
      }
    } else {
      Invalidate();
    }
    if (align_ != alNone) parent_->Realign();
  }
}

void Control::RecordAnchorOrigin() {
  // The bounds and parent client size saved here are the reference AnchorRect scales from; without
  // a parent the size is {0, 0}, which Realign treats as not yet known.
  anchorOrigin_ = bounds_;
  anchorParentSize_ = parent_ ? parent_->ClientSize() : Size{};
}

void Control::SetBounds(int left, int top, int width, int height) {
  // Negative sizes are clamped, e.g. SetBounds(10, 10, -5, 20) gives a 0 by 20 rectangle at (10,
  // 10).
  const Rect r = RectOf(left, top, std::max(0, width), std::max(0, height));
  SetBoundsInternal(r);
  // An explicit placement becomes the new anchor reference; the parent's realign then overrides it
  // for aligned controls.
  RecordAnchorOrigin();
  if (parent_ && align_ != alNone) parent_->Realign();
}

void Control::SetBoundsInternal(const Rect& r) {
  // Layout moves go through here and leave the anchor reference alone; an unchanged rectangle
  // triggers nothing.
  if (r == bounds_) return;
  const Rect old = bounds_;
  bounds_ = r;
  BoundsChanged(old);
}

void Control::BoundsChanged(const Rect& old) {
  if (parent_ && !IsWindowed()) {
    // Both the old and the new area of the parent are repainted so no trace is left behind.
    parent_->InvalidateArea(old);
    parent_->InvalidateArea(bounds_);
  }
}

void Control::SetAlign(TAlign align) {
  if (!AssignIfChanged(align_, align)) return;
  // The parent realigns even when the new value is alNone, so the other aligned siblings take up
  // the freed space.
  if (parent_) parent_->Realign();
}

void Control::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  // Takes effect at the parent's next Realign; nothing moves now.
  RecordAnchorOrigin();
}

void Control::SetVisible(bool visible) {
  if (!AssignIfChanged(visible_, visible)) return;
  VisibleChanged();
  // Hidden aligned controls take no space, so the siblings are laid out again.
  if (parent_ && align_ != alNone) parent_->Realign();
}

void Control::VisibleChanged() {
  if (parent_) parent_->InvalidateArea(bounds_);
}

void Control::SetEnabled(bool enabled) {
  if (AssignIfChanged(enabled_, enabled)) EnabledChanged();
}

void Control::SetCaption(const std::wstring& caption) {
  if (AssignIfChanged(caption_, caption)) CaptionChanged();
}

void Control::SetColor(TColor color) {
  if (AssignIfChanged(color_, color)) ColorChanged();
}

void Control::SetHint(const std::wstring& hint) {
  if (AssignIfChanged(hint_, hint)) HintChanged();
}

void Control::SetShowHint(bool show) {
  if (AssignIfChanged(showHint_, show)) HintChanged();
}

void Control::SetParentFont(bool parentFont) {
  parentFont_ = parentFont;
  // Turning it on copies the parent's font now; turning it off keeps the current font as the
  // control's own.
  if (parentFont_) ParentFontChanged();
}

void Control::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  // The flag keeps the font's OnChange from clearing parentFont_ while the parent's font is copied
  // in.
  applyingParentFont_ = true;
  font_.Assign(parent_->GetFont());
  applyingParentFont_ = false;
}

void Control::Invalidate() {
  if (parent_) parent_->InvalidateArea(bounds_);
}

void Control::PaintTo(HDC dc, int x, int y) {
  // Shifts the origin to (x, y) and clips to the control's size, so Paint draws in local
  // coordinates; the saved state is restored on return.
  DcState state(dc);
  POINT old;
  ::OffsetViewportOrgEx(dc, x, y, &old);
  ::IntersectClipRect(dc, 0, 0, Width(), Height());
  Paint(dc);
}

void Control::ChangeScale(int numerator, int denominator) {
  // Equal factors and a zero denominator change nothing.
  if (numerator == denominator || denominator == 0) return;
  SetBoundsInternal(ScaleRect(bounds_, numerator, denominator));
  // Origin and parent size scale together, e.g. 96 to 144 turns a 200-wide origin in a 400-wide
  // parent into 300 in 600, so the next Realign keeps the proportions.
  anchorOrigin_ = ScaleRect(anchorOrigin_, numerator, denominator);
  anchorParentSize_ = {MulDivRound(anchorParentSize_.cx, numerator, denominator),
                       MulDivRound(anchorParentSize_.cy, numerator, denominator)};
  // A control using the parent's font gets the scaled font by copying; only its own font is scaled
  // here.
  if (!parentFont_) {
    font_.Scale(numerator, denominator);
    parentFont_ = false;
  }
}

int Control::PixelsPerInch() const {
  // Takes the pixels per inch of the nearest form, the control itself included; 96 when there is
  // none.
  for (const Control* c = this; c; c = c->parent_) {
    if (auto* form = dynamic_cast<const Form*>(c)) return form->CurrentPixelsPerInch();
  }
  return 96;
}

void Control::MouseMove(int x, int y, UINT) {
  if (OnMouseMove) OnMouseMove(*this, x, y);
}

void Control::MouseDown(int x, int y, UINT) {
  if (OnMouseDown) OnMouseDown(*this, x, y);
}

void Control::MouseUp(int x, int y, UINT) {
  if (OnMouseUp) OnMouseUp(*this, x, y);
}

void Control::Click() {
  if (OnClick) OnClick(*this);
}

POINT Control::ClientToScreenPoint(int x, int y) const {
  POINT p{x, y};
  const Control* c = this;
  // Adds the offsets of windowless controls up to the first windowed one; if that has no window,
  // the point stays relative to it.
  while (c && !c->IsWindowed()) {
    p.x += c->Left();
    p.y += c->Top();
    c = c->parent_;
  }
  if (c) {
    auto* w = static_cast<const WinControl*>(c);
    if (w->HandleAllocated()) ::ClientToScreen(w->hwnd_.get(), &p);
  }
  return p;
}

// ---------------------------------------------------------------------------------------
// WinControl

WinControl::WinControl(WinControl* parent) : Control(parent) {}

WinControl::~WinControl() {
  DestroyOwned();
  // Children that are not owned outlive this control; clearing their parent pointer keeps their
  // destructors from calling back into it.
  for (Control* child : children_) child->parent_ = nullptr;
  children_.clear();
  mouseControl_ = captureControl_ = nullptr;
  DestroyHandle();
}

void WinControl::AfterConstruction() {
  // A parent that already has a window creates no handles for children added later, so a new child
  // makes its own here.
  if (Parent() && Parent()->HandleAllocated()) HandleNeeded();
}

void WinControl::InsertChild(Control* child) { children_.push_back(child); }

void WinControl::RemoveChild(Control* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  // Forgets the removed child as mouse or capture target so no pointer to it is left, and gives up
  // the mouse capture it held.
  if (mouseControl_ == child) mouseControl_ = nullptr;
  if (captureControl_ == child) {
    captureControl_ = nullptr;
    if (HandleAllocated() && ::GetCapture() == hwnd_.get()) ::ReleaseCapture();
  }
}

void WinControl::GetCreateParams(CreateParams& params) {
  // An empty class name selects the program's own window class; derived controls name a system
  // class instead.
  params.className.clear();
  params.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  params.exStyle = WS_EX_CONTROLPARENT;
}

HWND WinControl::Handle() {
  // Creates the window on first use; returns null when it cannot be made, e.g. when the parent has
  // none.
  HandleNeeded();
  return hwnd_.get();
}

void WinControl::HandleNeeded() {
  if (hwnd_) return;
  HWND parentWindow = nullptr;
  // The parent's window is made first, recursively; without a parent the window is top-level.
  if (Parent()) {
    parentWindow = Parent()->Handle();
    if (!parentWindow) return;
  }
  // The class is registered once per process; an existing registration counts as success.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &WinControl::OwnWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kOwnClassName;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) return;

  CreateParams params;
  GetCreateParams(params);
  ownClass_ = params.className.empty();
  DWORD style = params.style;
  if (Visible()) style |= WS_VISIBLE;
  if (!Enabled()) style |= WS_DISABLED;
  const Rect& b = Bounds();
  // Child windows get an identifier of their own, so dialog keys can name them.
  static UINT nextId = 1000;
  // Identifiers start at 1000 and each new child window takes the next one; they are never reused.
  HMENU id = (parentWindow && (style & WS_CHILD)) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextId++)) : nullptr;
  HWND hwnd = ::CreateWindowExW(params.exStyle, ownClass_ ? kOwnClassName : params.className.c_str(), Caption().c_str(), style,
                                b.left, b.top, b.Width(), b.Height(), parentWindow, id, ::GetModuleHandleW(nullptr),
                                ownClass_ ? this : nullptr);
  if (!hwnd) return;
  if (!ownClass_) {
    hwnd_.reset(hwnd);
    subclassed_ = ::SetWindowSubclass(hwnd, &WinControl::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  }
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont().Handle()), FALSE);
  // Runs once the window exists and before the children's windows are made.
  HandleCreated();
  if (ShowHint()) HintChanged();
  // Iterates over a copy, since making a child's window may change children_.
  for (Control* child : std::vector<Control*>(children_)) {
    if (child->IsWindowed()) static_cast<WinControl*>(child)->HandleNeeded();
  }
  // Lays out the children against the window's real client size.
  Realign();
}

void WinControl::DestroyHandle() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_.get();
  // The subclass and the user data are removed before the handle is let go, so later messages for
  // the window no longer reach this object.
  if (subclassed_) {
    ::RemoveWindowSubclass(hwnd, &WinControl::SubclassProc, kSubclassId);
    subclassed_ = false;
  }
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  hwnd_.reset();
}

Size WinControl::ClientSize() const {
  if (hwnd_) {
    RECT r{};
    ::GetClientRect(hwnd_.get(), &r);
    return {r.right, r.bottom};
  }
  return Control::ClientSize();
}

WinControl* WinControl::FindDescendant(const std::function<bool(WinControl&)>& match) {
  // Searches depth-first in child order, the parent before its descendants; windowless children
  // are skipped.
  for (Control* c : children_) {
    if (!c->IsWindowed()) continue;
    auto* w = static_cast<WinControl*>(c);
    if (match(*w)) return w;
    if (WinControl* found = w->FindDescendant(match)) return found;
  }
  return nullptr;
}

// Looks only at direct children.
WinControl* WinControl::FindChildByHandle(HWND child) const {
  for (Control* c : children_) {
    if (c->IsWindowed()) {
      auto* w = static_cast<WinControl*>(c);
      if (w->hwnd_.get() == child) return w;
    }
  }
  return nullptr;
}

void WinControl::Realign() {
  // Guards against re-entry, and lets ChangeScale suppress layouts while it rescales the children.
  if (realigning_) return;
  realigning_ = true;
  const Size client = ClientSize();
  std::vector<AlignItem> items;
  std::vector<Control*> aligned;
  for (Control* c : children_) {
    // Visible aligned children are passed to AlignRects in child order, and the results come back
    // in the same order.
    if (!c->Visible() || c->Align() == alNone) continue;
    items.push_back({c->Align(), c->Bounds()});
    aligned.push_back(c);
  }
  const auto rects = AlignRects({0, 0, client.cx, client.cy}, items);
  for (size_t i = 0; i < aligned.size(); ++i) aligned[i]->SetBoundsInternal(rects[i]);
  for (Control* c : children_) {
    if (c->Align() != alNone) continue;
    // The first layout with a known parent size only records it; later ones move the child
    // relative to the recorded origin.
    if (c->anchorParentSize_.cx == 0 && c->anchorParentSize_.cy == 0) {
      c->anchorParentSize_ = client;  // first time the parent has a size
      continue;
    }
    c->SetBoundsInternal(AnchorRect(c->anchorOrigin_, c->anchorParentSize_, client, c->Anchors()));
  }
  realigning_ = false;
}

void WinControl::Invalidate() {
  if (hwnd_) ::InvalidateRect(hwnd_.get(), nullptr, FALSE);
}

void WinControl::InvalidateArea(const Rect& r) {
  // Empty areas and controls without a window ask for no repaint.
  if (!hwnd_ || r.IsEmpty()) return;
  const RECT rc = ToRECT(r);
  ::InvalidateRect(hwnd_.get(), &rc, FALSE);
}

void WinControl::PaintBackground(HDC dc) { FillSolid(dc, ClientRect(), Color()); }

void WinControl::PaintWindow(HDC dc) {
  // System controls print themselves through WM_PRINTCLIENT; own-class windows fill the
  // background, run Paint with the DC state restored afterwards, then paint their windowless
  // children on top.
  if (!ownClass_) {
    if (hwnd_) ::SendMessageW(hwnd_.get(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    return;
  }
  PaintBackground(dc);
  {
    const DcState state(dc);
    Paint(dc);
  }
  PaintGraphicChildren(dc);
}

void WinControl::PaintGraphicChildren(HDC dc) {
  // Children paint in child order, so later ones cover earlier ones, matching the reverse search
  // in GraphicChildAt.
  for (Control* c : children_) {
    if (c->IsWindowed() || !c->Visible() || c->Bounds().IsEmpty()) continue;
    c->PaintTo(dc, c->Left(), c->Top());
  }
}

void WinControl::PaintTo(HDC dc, int x, int y) {
  if (!ownClass_) {
    // System controls may set their own clipping in device units, which would miss an
    // offset viewport: let them print into a bitmap of their own and copy that.
    const Size client = ClientSize();
    MemoryBitmap own(client.cx, client.cy);
    if (!own.Valid() || !hwnd_) return;
    ::BitBlt(own.Dc(), 0, 0, client.cx, client.cy, dc, x, y, SRCCOPY);
    ::SendMessageW(hwnd_.get(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own.Dc()), PRF_CLIENT | PRF_ERASEBKGND);
    ::BitBlt(dc, x, y, client.cx, client.cy, own.Dc(), 0, 0, SRCCOPY);
    return;
  }
  DcState state(dc);
  POINT old;
  ::OffsetViewportOrgEx(dc, x, y, &old);
  const Size client = ClientSize();
  ::IntersectClipRect(dc, 0, 0, client.cx, client.cy);
  PaintWindow(dc);
  // Windowed children are painted recursively into the same DC, so the whole tree can be drawn
  // into one image.
  for (Control* c : children_) {
    if (c->IsWindowed() && c->Visible()) c->PaintTo(dc, c->Left(), c->Top());
  }
}

void WinControl::WmPaint() {
  const PaintDc paint(hwnd_.get());
  const HDC dc = paint.get();
  if (!dc) return;
  const PAINTSTRUCT& ps = paint.Paint();
  // The whole client area is painted into a memory bitmap and only the invalid part is copied to
  // the screen; if the bitmap cannot be made, painting goes straight to the window.
  if (doubleBuffered_) {
    const Size client = ClientSize();
    MemoryBitmap buffer(client.cx, client.cy);
    if (buffer.Valid()) {
      PaintWindow(buffer.Dc());
      ::BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
               buffer.Dc(), ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    } else {
      PaintWindow(dc);
    }
  } else {
    PaintWindow(dc);
  }
}

void WinControl::ChangeScale(int numerator, int denominator) {
  if (numerator == denominator || denominator == 0) return;
  Control::ChangeScale(numerator, denominator);
  // Layouts are held back while the children rescale, and done once at the end.
  realigning_ = true;
  for (Control* c : std::vector<Control*>(children_)) {
    // A child on the parent's font copies the already scaled font before it scales its own bounds.
    if (c->ParentFont()) c->ParentFontChanged();
    c->ChangeScale(numerator, denominator);
  }
  realigning_ = false;
  Realign();
}

bool WinControl::Focused() const { return hwnd_ && ::GetFocus() == hwnd_.get(); }

void WinControl::SetFocus() {
  if (HandleAllocated()) ::SetFocus(hwnd_.get());
}

bool WinControl::ContainsFocus() const {
  if (!hwnd_) return false;
  HWND focus = ::GetFocus();
  // Counts the window itself and any descendant window.
  return focus && (focus == hwnd_.get() || ::IsChild(hwnd_.get(), focus));
}

bool WinControl::SelectFirst() {
  if (!HandleAllocated()) return false;
  HWND first = ::GetNextDlgTabItem(hwnd_.get(), nullptr, FALSE);
  // Succeeds only when the first tab stop lies inside this control and the focus actually lands
  // there.
  if (!first || (first != hwnd_.get() && !::IsChild(hwnd_.get(), first))) return false;
  ::SetFocus(first);
  return ::GetFocus() == first;
}

void WinControl::BringToFront() {
  if (Parent()) {
    auto& siblings = Parent()->children_;
    auto it = std::find(siblings.begin(), siblings.end(), static_cast<Control*>(this));
    // Moving the control to the end of children_ makes it paint last and hit-test first among its
    // siblings.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
  }
  if (hwnd_) ::SetWindowPos(hwnd_.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void WinControl::BoundsChanged(const Rect&) {
  if (hwnd_) {
    // The window follows the new bounds without changing z order or activation, then the children
    // are laid out again.
    const Rect& b = Bounds();
    ::SetWindowPos(hwnd_.get(), nullptr, b.left, b.top, b.Width(), b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Realign();
}

void WinControl::VisibleChanged() {
  // SW_SHOWNA shows the window without activating it.
  if (hwnd_) ::ShowWindow(hwnd_.get(), Visible() ? SW_SHOWNA : SW_HIDE);
}

void WinControl::EnabledChanged() {
  if (hwnd_) ::EnableWindow(hwnd_.get(), Enabled());
  Invalidate();
}

void WinControl::CaptionChanged() {
  if (hwnd_) ::SetWindowTextW(hwnd_.get(), Caption().c_str());
  Invalidate();
}

void WinControl::HintChanged() {
  if (!HandleAllocated()) return;
  if (Form* form = FormOf(this)) {
    // Forms keep the tooltip for their controls; a form gets none for itself.
    if (form != this) form->UpdateHint(*this);
  }
}

void WinControl::FontChanged() {
  if (hwnd_) ::SendMessageW(hwnd_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(GetFont().Handle()), TRUE);
  for (Control* c : children_) {
    // The font flows down to every child that still uses the parent's font.
    if (c->ParentFont()) c->ParentFontChanged();
  }
  Invalidate();
}

Control* WinControl::GraphicChildAt(int x, int y) const {
  // Searches from the topmost child; hidden, disabled and windowed children are skipped, and
  // bounds are half-open, so x == right misses.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Control* c = *it;
    if (c->IsWindowed() || !c->Visible() || !c->Enabled()) continue;
    const Rect& b = c->Bounds();
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return c;
  }
  return nullptr;
}

void WinControl::UpdateMouseControl(Control* target) {
  if (target == mouseControl_) return;
  Control* old = mouseControl_;
  mouseControl_ = target;
  // The old target gets MouseLeave before the new one gets MouseEnter.
  if (old) old->MouseLeave();
  if (target) target->MouseEnter();
}

LRESULT WinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd_) return 0;
  // Subclassed system controls pass the message on to their class procedure; without a window the
  // result is 0.
  if (subclassed_) return ::DefSubclassProc(hwnd_.get(), message, wParam, lParam);
  return ::DefWindowProcW(hwnd_.get(), message, wParam, lParam);
}

LRESULT WinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (ownClass_) {
        WmPaint();
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // Returning 1 skips the erase, since PaintWindow fills the background itself; this avoids
      // flicker.
      if (ownClass_) return 1;
      break;
    case WM_PRINTCLIENT:
      if (ownClass_) {
        PaintWindow(reinterpret_cast<HDC>(wParam));
        return 0;
      }
      break;
    case WM_SIZE:
      if (ownClass_) Realign();
      break;
    case WM_MOUSEMOVE: {
      if (!ownClass_) break;
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      // Leave tracking is requested once per stay of the mouse; WM_MOUSELEAVE resets the flag.
      if (!trackingLeave_) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_.get(), 0};
        trackingLeave_ = ::TrackMouseEvent(&tme) != FALSE;
      }
      // A child holding the capture gets every move, even outside its bounds; coordinates are made
      // local to the target, and with no child hit this control becomes the mouse control.
      Control* target = captureControl_ ? captureControl_ : GraphicChildAt(x, y);
      UpdateMouseControl(target ? target : this);
      if (target) {
        target->MouseMove(x - target->Left(), y - target->Top(), static_cast<UINT>(wParam));
      } else {
        MouseMove(x, y, static_cast<UINT>(wParam));
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      if (ownClass_) {
        UpdateMouseControl(nullptr);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!ownClass_) break;
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (Control* target = GraphicChildAt(x, y)) {
        // The press captures the mouse for this child, so the release reaches it even when the
        // mouse has left it.
        captureControl_ = target;
        ::SetCapture(hwnd_.get());
        target->MouseDown(x - target->Left(), y - target->Top(), static_cast<UINT>(wParam));
      } else {
        MouseDown(x, y, static_cast<UINT>(wParam));
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!ownClass_) break;
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (Control* target = captureControl_) {
        captureControl_ = nullptr;
        ::ReleaseCapture();
        const int lx = x - target->Left(), ly = y - target->Top();
        target->MouseUp(lx, ly, static_cast<UINT>(wParam));
        // A click needs the release inside the child: for a child at left 10 and 50 wide, a
        // release at x 65 gives lx 55, which is not below 50, so no Click.
        if (lx >= 0 && ly >= 0 && lx < target->Width() && ly < target->Height()) target->Click();
      } else {
        MouseUp(x, y, static_cast<UINT>(wParam));
      }
      return 0;
    }
    case WM_COMMAND:
      // Notifications from child windows go back to the child object; menu and accelerator
      // commands (lParam 0) take the default path.
      if (lParam) {
        if (WinControl* child = FindChildByHandle(reinterpret_cast<HWND>(lParam))) {
          child->CommandNotify(HIWORD(wParam));
          return 0;
        }
      }
      break;
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (dis) {
        if (WinControl* child = FindChildByHandle(dis->hwndItem)) {
          // TRUE is returned only if the child drew the item; otherwise default handling follows.
          if (child->DrawItem(*dis)) return TRUE;
        }
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      if (WinControl* child = FindChildByHandle(reinterpret_cast<HWND>(lParam))) {
        // A child returning no brush leaves the colours to the default handling.
        if (HBRUSH brush = child->ControlColor(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_CAPTURECHANGED:
      // Whoever took the capture, the captured child no longer gets the mouse.
      captureControl_ = nullptr;
      break;
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      if (nm) {
        if (WinControl* child = FindChildByHandle(nm->hwndFrom)) {
          LRESULT result = 0;
          if (child->NotifyReflected(*nm, result)) return result;
        }
      }
      break;
    }
    default:
      break;
  }
  return DefaultHandler(message, wParam, lParam);
}

LRESULT WinControl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCDESTROY is the last message of a window: after default handling the subclass goes and the
  // handle is released without being destroyed, as the window is already gone.
  if (message == WM_NCDESTROY) {
    // The system destroys child windows with their parent: forget the handle.
    const LRESULT result = DefaultHandler(message, wParam, lParam);
    if (subclassed_ && hwnd_) ::RemoveWindowSubclass(hwnd_.get(), &WinControl::SubclassProc, kSubclassId);
    subclassed_ = false;
    (void)hwnd_.release();
    return result;
  }
  try {
    return WndProc(message, wParam, lParam);
  } catch (...) {
    return DefaultHandler(message, wParam, lParam);
  }
}

LRESULT CALLBACK WinControl::OwnWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<WinControl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages before WM_NCCREATE arrive with no object stored and go to DefWindowProcW; from
  // WM_NCCREATE on, the object comes from the creation parameters and hwnd_ is set, so handlers
  // during creation can use it.
  if (!self && message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = static_cast<WinControl*>(cs->lpCreateParams);
    if (self) {
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->hwnd_.reset(hwnd);
    }
  }
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  // The link is cleared before the last message is dispatched, so nothing reaches the object
  // afterwards.
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return self->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK WinControl::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<WinControl*>(data);
  if (!self) return ::DefSubclassProc(hwnd, message, wParam, lParam);
  return self->Dispatch(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Form

Form::Form() : WinControl(nullptr) {
  // A form has no parent, so it keeps a font of its own.
  SetParentFont(false);
  SetBounds(100, 100, 0, 0);
  // The window size is derived from the stored client size; the form stays hidden until shown.
  SetClientSize(clientSize_.cx, clientSize_.cy);
  SetVisible(false);
}

Form::~Form() {
  // Controls go first, while the form's window still exists.
  DestroyOwned();
}

void Form::GetCreateParams(CreateParams& params) {
  params.className.clear();
  params.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  params.exStyle = WS_EX_CONTROLPARENT;
}

void Form::SetClientSize(int width, int height) {
  clientSize_ = {std::max(0, width), std::max(0, height)};
  // Turns the client size into an outer size for an overlapped window without a menu, so the frame
  // and caption are added to the requested size.
  RECT r{0, 0, clientSize_.cx, clientSize_.cy};
  ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
  SetBounds(Left(), Top(), r.right - r.left, r.bottom - r.top);
}

Size Form::ClientSize() const {
  if (HandleAllocated()) return WinControl::ClientSize();
  // Before the window exists, the stored client size stands in for the real one.
  return clientSize_;
}

void Form::BoundsChanged(const Rect& old) {
  // Set while the form takes over a size the window already has, so no SetWindowPos is sent back.
  if (syncingBounds_) {
    Realign();  // the window moved itself; nothing to tell it
    return;
  }
  WinControl::BoundsChanged(old);
}

void Form::HandleCreated() {
  // Once the window exists, the form scales to the pixels per inch of that window.
  const int ppi = PixelsPerInchForWindow(Handle());
  if (ppi != pixelsPerInch_) ScaleTo(ppi);
}

void Form::ScaleTo(int pixelsPerInch) {
  if (pixelsPerInch <= 0 || pixelsPerInch == pixelsPerInch_) return;
  const int old = pixelsPerInch_;
  pixelsPerInch_ = pixelsPerInch;
  // The client size is taken before the children change, e.g. 400 by 300 at 96 becomes 600 by 450
  // at 144.
  const Size client = clientSize_;
  // The form keeps its place; only its client area and the controls grow.
  GetFont().Scale(pixelsPerInch, old);
  for (Control* c : std::vector<Control*>(Children())) {
    if (c->ParentFont()) c->ParentFontChanged();
    c->ChangeScale(pixelsPerInch, old);
  }
  SetClientSize(MulDivRound(client.cx, pixelsPerInch, old), MulDivRound(client.cy, pixelsPerInch, old));
  Realign();
}

void Form::ShowForm() {
  HandleNeeded();
  SetVisible(true);
  if (HandleAllocated()) {
    ::ShowWindow(Handle(), SW_SHOW);
    ::UpdateWindow(Handle());
  }
}

Form* FormOf(Control* control) {
  // Returns the nearest form, the control itself included, or nullptr.
  for (Control* c = control; c; c = c->Parent()) {
    if (auto* form = dynamic_cast<Form*>(c)) return form;
  }
  return nullptr;
}

void Form::UpdateHint(WinControl& control) {
  if (!HandleAllocated() || !control.HandleAllocated()) return;
  // Each form makes one tooltip window, on first need, for all its controls.
  if (!tooltip_) {
    tooltip_.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                                     Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr));
    if (!tooltip_) return;
  }
  TOOLINFOW info{};
  info.cbSize = sizeof(info);
  // Each control is a tool named by its window; TTF_SUBCLASS lets the tooltip see the mouse
  // messages itself.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = Handle();
  info.uId = reinterpret_cast<UINT_PTR>(control.Handle());
  std::wstring text = control.Hint();
  info.lpszText = text.data();
  const bool known = ::SendMessageW(tooltip_.get(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)) != FALSE;
  // The text pointer is set again, because the query may change the structure's fields.
  info.lpszText = text.data();
  // An empty hint or ShowHint off removes a known tool; otherwise its text is updated or the tool
  // is added.
  if (!control.ShowHint() || text.empty()) {
    if (known) ::SendMessageW(tooltip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  } else if (known) {
    ::SendMessageW(tooltip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  } else {
    ::SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

namespace {

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(param);
  // Only visible, enabled windows other than the modal form are collected, so only those are
  // enabled again afterwards.
  if (window != search->first && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) search->second->push_back(window);
  return TRUE;
}

}  // namespace

int Form::ShowModal() {
  modalResult_ = 0;
  modal_ = true;
  // Disable the thread's other top-level windows while the form runs.
  std::vector<HWND> disabled;
  HandleNeeded();
  std::pair<HWND, std::vector<HWND>*> search(Handle(), &disabled);
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectEnabledWindow, reinterpret_cast<LPARAM>(&search));
  for (HWND w : disabled) ::EnableWindow(w, FALSE);
  ShowForm();
  MSG msg;
  // The loop ends when a modal result is set, or the window is destroyed or hidden.
  while (modalResult_ == 0 && HandleAllocated() && ::IsWindowVisible(Handle())) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT is posted again so the outer loop ends too; a form closed that way returns 2
      // unless a result was set.
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      if (modalResult_ == 0) modalResult_ = 2;
      break;
    }
    // Lets Tab, Enter and Escape act within the form.
    if (::IsDialogMessageW(Handle(), &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // Windows are enabled before the form hides, so activation can return to the first of them.
  for (HWND w : disabled) ::EnableWindow(w, TRUE);
  Hide();
  if (!disabled.empty()) ::SetActiveWindow(disabled.front());
  modal_ = false;
  return modalResult_;
}

void Form::Close() {
  // OnCloseQuery can veto the close by returning false.
  if (OnCloseQuery && !OnCloseQuery(*this)) return;
  // Closing a modal form without a result gives 2.
  if (modal_ && modalResult_ == 0) modalResult_ = 2;
  if (OnClose) OnClose(*this);
  SetVisible(false);
  // Closing the main form ends the program's message loop.
  if (mainForm_) ::PostQuitMessage(0);
}

LRESULT Form::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case DM_GETDEFID: {
      // Enter in the form clicks the visible, enabled default button.
      WinControl* button = FindDescendant([](WinControl& w) { return w.IsDefaultButton() && w.Visible() && w.Enabled(); });
      // Gives the dialog manager the default button's control identifier with DC_HASDEFID; 0 means
      // there is none.
      if (button && button->HandleAllocated()) return MAKELRESULT(::GetDlgCtrlID(button->Handle()), DC_HASDEFID);
      return 0;
    }
    case WM_COMMAND:
      if (lParam != 0 && HIWORD(wParam) == BN_CLICKED && ::GetParent(reinterpret_cast<HWND>(lParam)) != Handle()) {
        // Enter names the default button by its window even when it sits in a container.
        const HWND window = reinterpret_cast<HWND>(lParam);
        WinControl* target = FindDescendant([window](WinControl& w) { return w.HandleAllocated() && w.Handle() == window; });
        // The clicked button is found anywhere in the form and clicked only while enabled.
        if (target && target->Enabled()) target->CommandNotify(BN_CLICKED);
        return 0;
      }
      if (lParam == 0 && HIWORD(wParam) == BN_CLICKED) {
        // Dialog keys: Escape comes as IDCANCEL, Enter with the default button's identifier,
        // which the system cannot resolve for buttons inside containers.
        const WORD id = LOWORD(wParam);
        WinControl* target = FindDescendant([id](WinControl& w) {
          if (!w.Visible() || !w.Enabled()) return false;
          if (id == IDCANCEL) return w.IsCancelButton();
          if (id == IDOK) return w.IsDefaultButton();
          // Any other identifier is matched against the control identifiers of visible, enabled
          // windows.
          return w.HandleAllocated() && ::GetDlgCtrlID(w.Handle()) == id;
        });
        if (target) target->CommandNotify(BN_CLICKED);
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      // The new pixels per inch come in the low word; after scaling, the form takes the rectangle
      // the system suggests.
      ScaleTo(LOWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      if (suggested) {
        SetBounds(suggested->left, suggested->top, suggested->right - suggested->left, suggested->bottom - suggested->top);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      // Minimized positions are not taken over into the bounds.
      if (::IsIconic(Handle())) break;
      RECT r{};
      ::GetWindowRect(Handle(), &r);
      syncingBounds_ = true;
      SetBoundsInternal(FromRECT(r));
      syncingBounds_ = false;
      // The stored client size follows the window, and the message still goes on to the base
      // handling.
      clientSize_ = WinControl::ClientSize();
      break;
    }
    default:
      break;
  }
  return WinControl::WndProc(message, wParam, lParam);
}

int Form::RunMessageLoop() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Keyboard navigation works in any top-level window of the thread, not only in forms run
    // modally.
    HWND top = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (top && ::IsDialogMessageW(top, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // Returns the exit code carried by WM_QUIT.
  return static_cast<int>(msg.wParam);
}

}  // namespace nalo
