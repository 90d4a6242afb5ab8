/*
 * Paints and runs a push button that is either left to the system or owner-drawn; it is
 * owner-drawn when flat or when it has a picture. Flat buttons fill a solid or gradient face
 * inside a border and can fade between normal and hot colours on a timer. The colours actually
 * painted are recomputed by ApplyDimmingStep whenever a colour or the fade step changes. Picture
 * buttons use the visual style through uxtheme entry points loaded at run time, or classic frame
 * drawing when styles are off. Focus changes decide afresh which button of the form is active,
 * which sets the system style or the drawn default frame.
 */
#include "controls/button.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "controls/gradient.h"
#include "platform/system_library.h"
#include "core/assign_changed.h"

namespace nalo {

namespace {

// Entry points of uxtheme.dll looked up at run time. Any of them may be null when the library or a
// function is not found.
struct ThemeApi {
  using IsThemeActiveFn = BOOL(WINAPI*)();
  using IsAppThemedFn = BOOL(WINAPI*)();
  using OpenThemeDataFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
  using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEME);
  using DrawThemeBackgroundFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, LPCRECT);
  using GetThemeBackgroundContentRectFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, LPRECT);

  IsThemeActiveFn isThemeActive = nullptr;
  IsAppThemedFn isAppThemed = nullptr;
  OpenThemeDataFn openThemeData = nullptr;
  CloseThemeDataFn closeThemeData = nullptr;
  DrawThemeBackgroundFn drawThemeBackground = nullptr;
  GetThemeBackgroundContentRectFn getContentRect = nullptr;

  ThemeApi() {
    HMODULE m = LoadSystemLibrary(L"uxtheme.dll");  // kept for the process lifetime
    isThemeActive = GetProc<IsThemeActiveFn>(m, "IsThemeActive");
    isAppThemed = GetProc<IsAppThemedFn>(m, "IsAppThemed");
    openThemeData = GetProc<OpenThemeDataFn>(m, "OpenThemeData");
    closeThemeData = GetProc<CloseThemeDataFn>(m, "CloseThemeData");
    drawThemeBackground = GetProc<DrawThemeBackgroundFn>(m, "DrawThemeBackground");
    getContentRect = GetProc<GetThemeBackgroundContentRectFn>(m, "GetThemeBackgroundContentRect");
  }
  // Theme painting is used only when all six entry points were found.
  bool Complete() const {
    return isThemeActive && isAppThemed && openThemeData && closeThemeData && drawThemeBackground && getContentRect;
  }
};

const ThemeApi& Themes() {
  // A function-local static, so the library is loaded once, on first use.
  static const ThemeApi api;
  return api;
}

// Checked separately, because UniqueTheme calls this even when the API is not complete.
void CloseTheme(HTHEME theme) {
  if (Themes().closeThemeData) Themes().closeThemeData(theme);
}
using UniqueTheme = UniqueResource<HTHEME, &CloseTheme>;

bool IsButtonWindow(HWND window) {
  if (!window) return false;
  // Sixteen characters is enough for "Button". A longer class name is cut off and still compares
  // unequal.
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  // The comparison ignores case, so the "BUTTON" class created below matches.
  return lstrcmpiW(name, L"Button") == 0;
}

void FrameSolid(HDC dc, const Rect& r, COLORREF color) {
  // An empty rectangle draws nothing and creates no brush.
  if (r.IsEmpty()) return;
  UniqueGdiObject brush(::CreateSolidBrush(color));
  const RECT rc = ToRECT(r);
  ::FrameRect(dc, &rc, static_cast<HBRUSH>(brush.get()));
}

// The dotted focus frame in black on white, whatever colours the DC holds.
void DrawFocusFrame(HDC dc, const RECT& r) {
  ::SetTextColor(dc, ColorToRGB(kClBlack));
  ::SetBkColor(dc, ColorToRGB(kClWhite));
  ::DrawFocusRect(dc, &r);
}

// A negative by grows the rectangle: Inset(r, -1) lies one pixel outside r.
Rect Inset(const Rect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Maps a colour to the nearest one the screen can show. Without a screen DC, or on CLR_INVALID,
// the colour is returned unchanged.
TColor NearestColor(TColor rgb) {
  const WindowDc screen(nullptr);
  if (!screen) return rgb;
  const COLORREF nearest = ::GetNearestColor(screen.get(), static_cast<COLORREF>(rgb));
  return nearest == CLR_INVALID ? rgb : static_cast<TColor>(nearest);
}

}  // namespace

TNaloButton::TNaloButton(WinControl* parent) : WinControl(parent) {
  SetBounds(0, 0, 75, 23);
  // The picture decides whether the button is owner-drawn, so a change of picture may switch the
  // window style before repainting.
  FPicture.OnChange = [this] {
    UpdateDrawingMode();
    Changed();
  };
  FDisabledPicture.OnChange = [this] { Changed(); };
  FDescriptionFont.OnChange = [this] { Changed(); };
  // Fills the current colours from the normal ones before anything paints.
  ApplyDimmingStep(0);
}

TNaloButton::~TNaloButton() {
  StopDimmingTimer();
  // The callbacks capture this, so they are cleared before the members they sit in are destroyed.
  FPicture.OnChange = nullptr;
  FDisabledPicture.OnChange = nullptr;
  FDescriptionFont.OnChange = nullptr;
}

// One switch for every button in the process, read on each paint.
bool visualStylesAllowed = true;

bool TNaloButton::ThemesActive() {
  const ThemeApi& api = Themes();
  return visualStylesAllowed && api.Complete() && api.isAppThemed() && api.isThemeActive();
}

void TNaloButton::SetVisualStylesAllowed(bool allowed) { visualStylesAllowed = allowed; }

bool TNaloButton::OwnerDrawn() const { return FFlat || !FPicture.Empty(); }

void TNaloButton::GetCreateParams(CreateParams& params) {
  params.className = L"BUTTON";
  params.style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
  // At creation the default flag alone picks the default-push style; UpdateDrawingMode refines it
  // once focus is known.
  params.style |= OwnerDrawn() ? BS_OWNERDRAW : (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  params.exStyle = 0;
}

void TNaloButton::HandleCreated() { UpdateDrawingMode(); }

void TNaloButton::UpdateDrawingMode(HWND focus) {
  if (!HandleAllocated()) return;
  const bool active = IsActive(focus);
  // A system-drawn button shows the default frame while it is the active button.
  const DWORD style = OwnerDrawn() ? BS_OWNERDRAW : (active ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  // Only the type bits are compared, so other style bits never cause a resend. BM_SETSTYLE with
  // TRUE redraws the button.
  const DWORD current = static_cast<DWORD>(::GetWindowLongW(Handle(), GWL_STYLE)) & BS_TYPEMASK;
  if (current != style) ::SendMessageW(Handle(), BM_SETSTYLE, style, TRUE);
  // System-drawn buttons repaint themselves on the style change; owner-drawn ones must be told
  // when their drawn default frame changes.
  if (active != FActive && OwnerDrawn()) Changed();
  FActive = active;
}

void TNaloButton::UpdateDrawingMode() { UpdateDrawingMode(::GetFocus()); }

bool TNaloButton::IsActive(HWND focus) const {
  if (!HandleAllocated()) return false;
  if (focus == const_cast<TNaloButton*>(this)->Handle()) return true;
  // A default button is active while focus is on a window that is not a button. For example, with
  // focus in an edit box the default button is active, but with focus on another button that
  // button is active instead. With no focus at all, nothing is active.
  return default_ && focus && !IsButtonWindow(focus);
}

bool TNaloButton::IsActive() const { return IsActive(::GetFocus()); }

// --- properties -----------------------------------------------------------------------

void TNaloButton::SetColor(TColor color) {
  // Colour setters recompute the painted colours at the current fade step, so a change shows even
  // in the middle of a fade.
  if (AssignIfChanged(FColor, color)) ApplyDimmingStep(FDimmingStep);
}

void TNaloButton::SetColorGradient(TColor color) {
  if (AssignIfChanged(FColorGradient, color)) ApplyDimmingStep(FDimmingStep);
}

void TNaloButton::SetBorderColor(TColor color) {
  if (AssignIfChanged(FBorderColor, color)) ApplyDimmingStep(FDimmingStep);
}

void TNaloButton::SetHotBorderColor(TColor color) {
  if (AssignIfChanged(FHotBorderColor, color)) ApplyDimmingStep(FDimmingStep);
}

void TNaloButton::SetBorderWidth(int width) {
  // Negative widths are ignored; PaintFlat clamps large ones.
  if (width < 0 || !AssignIfChanged(FBorderWidth, width)) return;
  Changed();
}

void TNaloButton::SetHotColor(TColor color) {
  if (AssignIfChanged(FHotColor, color)) ApplyDimmingStep(FDimmingStep);
}

void TNaloButton::SetHotColorGradient(TColor color) {
  if (AssignIfChanged(FHotColorGradient, color)) ApplyDimmingStep(FDimmingStep);
}

void TNaloButton::SetGradient(bool gradient) {
  if (AssignIfChanged(FGradient, gradient)) Changed();
}

void TNaloButton::SetFlat(bool flat) {
  // Flat changes OwnerDrawn, so the window style may have to change as well.
  if (!AssignIfChanged(FFlat, flat)) return;
  UpdateDrawingMode();
  Changed();
}

void TNaloButton::SetFlatHotTrack(bool hotTrack) {
  if (!AssignIfChanged(FFlatHotTrack, hotTrack)) return;
  // Turning hot tracking off ends any fade and returns to the normal colours.
  if (!hotTrack) {
    StopDimmingTimer();
    ApplyDimmingStep(0);
  }
}

// Read only when the mouse enters or leaves, so a change applies from the next crossing.
void TNaloButton::SetSmoothHotTrack(bool smooth) { FSmoothHotTrack = smooth; }

void TNaloButton::SetShape(TButtonShape shape) {
  if (AssignIfChanged(FShape, shape)) Changed();
}

void TNaloButton::SetRoundRectRadius(int radius) {
  if (AssignIfChanged(FRoundRectRadius, radius)) Changed();
}

void TNaloButton::SetLayout(TNaloButtonLayout layout) {
  if (AssignIfChanged(FLayout, layout)) Changed();
}

void TNaloButton::SetMargin(int margin) {
  if (AssignIfChanged(FMargin, margin)) Changed();
}

void TNaloButton::SetBitmapTransparent(bool transparent) {
  if (AssignIfChanged(FBitmapTransparent, transparent)) Changed();
}

void TNaloButton::SetDescription(const std::wstring& description) {
  if (AssignIfChanged(FDescription, description)) Changed();
}

void TNaloButton::SetDefault(bool value) {
  if (!AssignIfChanged(default_, value)) return;
  UpdateDrawingMode();
  Changed();
}

void TNaloButton::EnabledChanged() {
  WinControl::EnabledChanged();
  // Disabling ends any fade and clears FEntered, so the next mouse move after enabling registers
  // leave tracking again.
  if (!Enabled()) {
    StopDimmingTimer();
    FEntered = false;
    ApplyDimmingStep(0);
  }
}

// --- hot tracking -----------------------------------------------------------------------

void TNaloButton::ApplyDimmingStep(int step) {
  // The step is clamped to 0..kDimmingSteps and turned into a percentage. Each painted colour
  // blends its hot and normal values by that percentage, snapped to a colour the screen can show.
  const int percent = DimmingPercent(std::clamp(step, 0, kDimmingSteps));
  FCurrentColor = NearestColor(BlendColors(ColorToRGB(FHotColor), ColorToRGB(FColor), percent));
  FCurrentColorGradient = NearestColor(BlendColors(ColorToRGB(FHotColorGradient), ColorToRGB(FColorGradient), percent));
  FCurrentBorderColor = NearestColor(BlendColors(ColorToRGB(FHotBorderColor), ColorToRGB(FBorderColor), percent));
  Changed();
}

void TNaloButton::StartDimmingTimer(UINT interval) {
  // Without a window handle no timer starts; FDimmingTimer stays as it was.
  if (!HandleAllocated()) return;
  ::SetTimer(Handle(), kDimmingTimerId, interval, nullptr);
  FDimmingTimer = true;
}

void TNaloButton::StopDimmingTimer() {
  if (FDimmingTimer && HandleAllocated()) ::KillTimer(Handle(), kDimmingTimerId);
  FDimmingTimer = false;
  // Clearing the direction makes a tick that is still queued stop the timer instead of stepping.
  dimmingDirection_ = 0;
}

void TNaloButton::MouseEntered() {
  if (!FSmoothHotTrack) {
    FDimmingStep = kDimmingSteps;
    ApplyDimmingStep(FDimmingStep);
    return;
  }
  // Each tick shows the pending step and moves on, so the hot colours arrive with the
  // fourth tick after entering.
  FDimmingStep = std::max(FDimmingStep, 1);
  dimmingDirection_ = 1;
  StartDimmingTimer(kDimmingEnterInterval);
}

void TNaloButton::MouseLeft() {
  if (!FSmoothHotTrack) {
    StopDimmingTimer();
    FDimmingStep = 0;
    ApplyDimmingStep(0);
    return;
  }
  // Leaving steps back at once, e.g. from step 2: the step becomes 1, tick 1 applies 1 and moves
  // to 0, and tick 2 applies 0 and stops.
  FDimmingStep = std::max(0, FDimmingStep - 1);
  dimmingDirection_ = -1;
  StartDimmingTimer(kDimmingLeaveInterval);
}

void TNaloButton::DimmingTick() {
  if (dimmingDirection_ == 0) {
    StopDimmingTimer();
    return;
  }
  // The step is shown first and moved afterwards, so the target step itself is painted before the
  // timer stops.
  ApplyDimmingStep(FDimmingStep);
  const int target = dimmingDirection_ > 0 ? kDimmingSteps : 0;
  if (FDimmingStep == target) {
    StopDimmingTimer();
  } else {
    FDimmingStep += dimmingDirection_;
  }
}

// --- messages ---------------------------------------------------------------------------

LRESULT TNaloButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      // FEntered keeps leave tracking from being re-registered on every move. TrackMouseEvent asks
      // for a single WM_MOUSELEAVE.
      if (!FEntered && Enabled() && ((FFlat && FFlatHotTrack) || OwnerDrawn())) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, Handle(), 0};
        ::TrackMouseEvent(&tme);
        FEntered = true;
        if (FFlat && FFlatHotTrack) {
          MouseEntered();
        } else {
          // Non-fading owner-drawn buttons just repaint, since the hot theme part depends on
          // FEntered.
          Changed();
        }
      }
      break;
    case WM_MOUSELEAVE:
      if (FEntered) {
        FEntered = false;
        if (FFlat && FFlatHotTrack) {
          MouseLeft();
        } else {
          Changed();
        }
      }
      break;
    case WM_TIMER:
      // Only this button's timer is handled and swallowed; other timers go on to the base class.
      if (wParam == kDimmingTimerId) {
        DimmingTick();
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      // Owner-drawn buttons report a double click instead of the second click.
      if (OwnerDrawn()) return DefaultHandler(WM_LBUTTONDOWN, wParam, lParam);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The default handler runs first so the focus has settled. On WM_KILLFOCUS, wParam is the
      // window that receives the focus.
      const LRESULT result = DefaultHandler(message, wParam, lParam);
      // Where the focus goes decides which button of the form is the active one.
      UpdateButtonsOfForm(message == WM_SETFOCUS ? Handle() : reinterpret_cast<HWND>(wParam));
      Changed();
      return result;
    }
    default:
      break;
  }
  return WinControl::WndProc(message, wParam, lParam);
}

void TNaloButton::UpdateButtonsOfForm(HWND focus) {
  WinControl* root = FormOf(this);
  // Without a form, the parent's children are updated instead. Without either, nothing happens.
  if (!root) root = Parent();
  if (!root) return;
  root->FindDescendant([focus](WinControl& w) {
    if (auto* b = dynamic_cast<TNaloButton*>(&w)) b->UpdateDrawingMode(focus);
    // Returning false keeps the search going, so every button below root is visited.
    return false;
  });
}

void TNaloButton::CommandNotify(WORD code) {
  if (code != BN_CLICKED) return;
  // As a dialog's button: its modal result ends the form's modal run.
  if (modalResult_ != 0) {
    // The modal result is set before Click runs, so a handler already sees the form ending.
    if (Form* form = FormOf(this)) form->SetModalResult(modalResult_);
  }
  Click();
}

bool TNaloButton::DrawItem(const DRAWITEMSTRUCT& item) {
  DrawState state;
  state.pressed = (item.itemState & ODS_SELECTED) != 0;
  state.focused = (item.itemState & ODS_FOCUS) != 0;
  state.disabled = (item.itemState & ODS_DISABLED) != 0;
  state.active = IsActive();
  // The state comes from the system's item flags, except active, which this button works out from
  // the current focus.
  PaintButton(item.hDC, FromRECT(item.rcItem), state);
  return true;
}

void TNaloButton::PaintTo(HDC dc, int x, int y) {
  if (!OwnerDrawn()) {
    // System-drawn buttons are printed by the base class; only owner-drawn ones are painted here.
    WinControl::PaintTo(dc, x, y);
    return;
  }
  DcState saved(dc);
  POINT old;
  ::OffsetViewportOrgEx(dc, x, y, &old);
  ::IntersectClipRect(dc, 0, 0, Width(), Height());
  DrawState state;
  // PaintTo has no DRAWITEMSTRUCT, so the pressed state is asked of the window and taken as not
  // pressed without a handle.
  state.pressed = HandleAllocated() && (::SendMessageW(Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  state.focused = Focused();
  state.disabled = !Enabled();
  state.active = IsActive();
  PaintButton(dc, ClientRect(), state);
}

void TNaloButton::ChangeScale(int numerator, int denominator) {
  // Equal factors change nothing, and a zero denominator is refused. For example, a margin of 4 at
  // 144/96 becomes 6.
  if (numerator == denominator || denominator == 0) return;
  FMargin = MulDivRound(FMargin, numerator, denominator);
  FDescriptionFont.Scale(numerator, denominator);
  WinControl::ChangeScale(numerator, denominator);
}

// --- painting ---------------------------------------------------------------------------

void TNaloButton::PaintButton(HDC dc, const Rect& r, const DrawState& state) {
  DcState saved(dc);
  // An OnDraw handler replaces all built-in painting. DcState restores the DC in either case.
  if (OnDraw) {
    OnDraw(*this, dc, r, state);
    return;
  }
  if (FFlat) {
    PaintFlat(dc, r, state);
  } else {
    PaintPictureButton(dc, r, state);
  }
}

void TNaloButton::FillFace(HDC dc, const Rect& r, bool disabled) {
  // A disabled face ignores the custom colours.
  if (disabled) {
    FillSolid(dc, r, kClBtnFace);
  } else if (FGradient) {
    GradientFillRect(dc, r, FCurrentColor, FCurrentColorGradient, goHorizontal, gtLinear);
  } else {
    FillSolid(dc, r, FCurrentColor);
  }
}

void TNaloButton::PaintFlat(HDC dc, const Rect& r, const DrawState& state) {
  const COLORREF border = state.disabled ? ColorToRGB(kClBtnShadow) : ColorToRGB(FCurrentBorderColor);
  // Border frames stop where the button ends, whatever the width.
  const int borderWidth = std::clamp(FBorderWidth, 0, std::max(0, std::min(r.Width(), r.Height()) / 2));
  Rect content = r;
  const int radius = std::clamp(FRoundRectRadius, 0, std::max(r.Width(), r.Height()));
  if (FShape == bsRoundRect) {
    // The radius is clamped to the larger side, so the corner ellipse never exceeds twice that
    // plus one.
    const int corner = 2 * radius + 1;
    {
      DcState clip(dc);
      // The region is one pixel larger because CreateRoundRectRgn leaves out the right and bottom
      // edges.
      UniqueGdiObject region(::CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, corner, corner));
      if (region) {
        POINT origin{0, 0};
        ::LPtoDP(dc, &origin, 1);
        ::OffsetRgn(static_cast<HRGN>(region.get()), origin.x, origin.y);
        ::ExtSelectClipRgn(dc, static_cast<HRGN>(region.get()), RGN_AND);
      }
      FillFace(dc, r, state.disabled);
      if (borderWidth > 0) {
        ScopedGdiSelection pen(dc, ::CreatePen(PS_INSIDEFRAME, borderWidth, border));
        ScopedGdiSelection brush(dc, ::GetStockObject(NULL_BRUSH));
        ::RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
      }
    }
    // Content keeps clear of the curved corners: a border of 2 and a radius of 6 inset it by 5.
    content = Inset(r, borderWidth + radius / 2);
  } else {
    // Each one-pixel frame moves inward by one, which gives a solid border of borderWidth pixels.
    for (int k = 0; k < borderWidth; ++k) FrameSolid(dc, Inset(r, k), border);
    const Rect inside = Inset(r, borderWidth);
    FillFace(dc, inside, state.disabled);
    content = Inset(inside, 1);
  }
  // The pressed frame lies one pixel outside content, on the face just inside the border.
  if (state.pressed) FrameSolid(dc, Inset(content, -1), ColorToRGB(kClBlack));
  if (state.focused) {
    DrawFocusFrame(dc, ToRECT(Inset(content, 1)));
  }
  PaintContent(dc, content, state.disabled);
}

void TNaloButton::PaintPictureButton(HDC dc, const Rect& r, const DrawState& state) {
  const ThemeApi& api = Themes();
  if (ThemesActive() && HandleAllocated()) {
    UniqueTheme theme(api.openThemeData(Handle(), L"BUTTON"));
    if (theme) {
      // Priority runs disabled, pressed, hot, defaulted, then normal.
      int part = PBS_NORMAL;
      if (state.disabled) {
        part = PBS_DISABLED;
      } else if (state.pressed) {
        part = PBS_PRESSED;
      } else if (FEntered) {
        part = PBS_HOT;
      } else if (state.active) {
        part = PBS_DEFAULTED;
      }
      const RECT rc = ToRECT(r);
      api.drawThemeBackground(theme.get(), dc, BP_PUSHBUTTON, part, &rc, nullptr);
      RECT content = rc;
      // The content rectangle is where the style leaves room for the caption and focus frame; it
      // stays the whole button if the call fails.
      api.getContentRect(theme.get(), dc, BP_PUSHBUTTON, part, &rc, &content);
      if (state.focused) {
        DrawFocusFrame(dc, content);
      }
      PaintContent(dc, FromRECT(content), state.disabled);
      return;
    }
  }
  Rect face = r;
  if (state.active) {
    // The classic default frame is one black pixel, and the face shrinks by that pixel.
    FrameSolid(dc, face, ColorToRGB(kClBlack));
    face = Inset(face, 1);
  }
  RECT rc = ToRECT(face);
  if (state.pressed) {
    FrameSolid(dc, face, ColorToRGB(kClBtnShadow));
    FillSolid(dc, Inset(face, 1), kClBtnFace);
  } else {
    ::DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    FillSolid(dc, FromRECT(rc), kClBtnFace);
  }
  Rect content = Inset(face, 2);
  // Pressed content moves one pixel right and down, so the caption looks pushed in.
  if (state.pressed) {
    content.left += 1;
    content.top += 1;
    content.right += 1;
    content.bottom += 1;
  }
  if (state.focused) {
    DrawFocusFrame(dc, ToRECT(Inset(face, 3)));
  }
  PaintContent(dc, content, state.disabled);
}

void TNaloButton::PaintContent(HDC dc, const Rect& r, bool disabled) {
  ::SetBkMode(dc, TRANSPARENT);
  SelectedObject font(dc, GetFont().Handle());
  ::SetTextColor(dc, disabled ? ColorToRGB(kClBtnShadow) : ColorToRGB(GetFont().Color()));
  const std::wstring& caption = Caption();
  // Margins beyond the button's size place nothing differently and must not overflow.
  const int limit = r.Width() + r.Height();
  // For example, on an 80×24 content area the limit is 104, so a margin of 200 becomes 104 and a
  // margin of -200 becomes -104.
  const int margin = std::clamp(FMargin, -limit, limit);
  // The disabled picture is used only when disabled and present; otherwise the normal picture is
  // drawn.
  const nalo::Picture& picture = (disabled && !FDisabledPicture.Empty()) ? FDisabledPicture : FPicture;
  if (!picture.Empty()) {
    const Rect pic = PlacePicture(r, {picture.Width(), picture.Height()}, FLayout, margin);
    picture.Draw(dc, pic.left, pic.top, FBitmapTransparent);
    // Layouts that do not put the caption beside the picture show the picture alone.
    if (!CaptionBesidePicture(FLayout) || caption.empty()) return;
    Rect space = CaptionSpaceBeside(r, pic, FLayout, margin);
    RECT rc = ToRECT(space);
    if (FLayout != blTopLeft) {
      ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      return;
    }
    RECT measured = rc;
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_CALCRECT);
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc, DT_LEFT | DT_TOP | DT_SINGLELINE);
    if (!FDescription.empty()) {
      RECT below = ToRECT(space);
      below.top = measured.bottom;
      // The font is switched through the same guard, which restores the DC's original font at the
      // end.
      font.Select(FDescriptionFont.Handle());
      ::SetTextColor(dc, disabled ? ColorToRGB(kClBtnShadow) : ColorToRGB(FDescriptionFont.Color()));
      ::DrawTextW(dc, FDescription.c_str(), static_cast<int>(FDescription.size()), &below, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL);
    }
    return;
  }
  if (caption.empty()) return;
  UINT format = DT_SINGLELINE;
  switch (CaptionHAlign(FLayout)) {
    case HAlign::kLeft: format |= DT_LEFT; break;
    case HAlign::kCenter: format |= DT_CENTER; break;
    case HAlign::kRight: format |= DT_RIGHT; break;
  }
  switch (CaptionVAlign(FLayout)) {
    case VAlign::kTop: format |= DT_TOP; break;
    case VAlign::kCenter: format |= DT_VCENTER; break;
    case VAlign::kBottom: format |= DT_BOTTOM; break;
  }
  // Without a picture, the layout gives the caption's alignment. A negative margin widens the text
  // area beyond the content rectangle.
  RECT rc = ToRECT(Inset(r, margin));
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc, format);
}

}  // namespace nalo
