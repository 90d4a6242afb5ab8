#pragma once
// TNaloButton: a push button with flat, gradient and hot-tracking styles and pictures.
// Flat buttons and buttons with a picture are drawn by the program (owner-drawn); others
// are ordinary push buttons drawn by the system.
#include <functional>

#include "controls/control.h"
#include "controls/picture.h"
#include "ui_logic/figures.h"
#include "ui_logic/palette.h"

namespace nalo {

enum TButtonShape { bsRect, bsRoundRect };

class TNaloButton : public WinControl {
 public:
  // Timer of the smooth hot tracking; its ticks arrive as WM_TIMER with this id.
  static constexpr UINT_PTR kDimmingTimerId = 1;
  static constexpr UINT kDimmingEnterInterval = 25;
  static constexpr UINT kDimmingLeaveInterval = 10;

  struct DrawState {
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
    bool active = false;  // has the focus, or is the default button while a non-button has it
  };

  explicit TNaloButton(WinControl* parent);
  ~TNaloButton() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TColor ColorGradient() const { return FColorGradient; }
  void SetColorGradient(TColor color);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor color);
  TColor HotBorderColor() const { return FHotBorderColor; }
  void SetHotBorderColor(TColor color);
  int BorderWidth() const { return FBorderWidth; }
  // Negative widths are not taken.
  void SetBorderWidth(int width);
  TColor HotColor() const { return FHotColor; }
  void SetHotColor(TColor color);
  TColor HotColorGradient() const { return FHotColorGradient; }
  void SetHotColorGradient(TColor color);
  bool Gradient() const { return FGradient; }
  void SetGradient(bool gradient);
  bool Flat() const { return FFlat; }
  void SetFlat(bool flat);
  bool FlatHotTrack() const { return FFlatHotTrack; }
  void SetFlatHotTrack(bool hotTrack);
  bool SmoothHotTrack() const { return FSmoothHotTrack; }
  void SetSmoothHotTrack(bool smooth);
  TButtonShape Shape() const { return FShape; }
  void SetShape(TButtonShape shape);
  int RoundRectRadius() const { return FRoundRectRadius; }
  void SetRoundRectRadius(int radius);
  TNaloButtonLayout Layout() const { return FLayout; }
  void SetLayout(TNaloButtonLayout layout);
  int Margin() const { return FMargin; }
  void SetMargin(int margin);
  nalo::Picture& Picture() { return FPicture; }
  nalo::Picture& DisabledPicture() { return FDisabledPicture; }
  bool BitmapTransparent() const { return FBitmapTransparent; }
  void SetBitmapTransparent(bool transparent);
  const std::wstring& Description() const { return FDescription; }
  void SetDescription(const std::wstring& description);
  nalo::Font& DescriptionFont() { return FDescriptionFont; }

  bool Default() const { return default_; }
  void SetDefault(bool value);
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int value) { modalResult_ = value; }
  // Escape on the form clicks the cancel button.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  bool IsDefaultButton() const override { return default_; }
  bool IsCancelButton() const override { return cancel_; }
  // Clicks the button as the user would (modal result, then OnClick).
  void PerformClick() { CommandNotify(BN_CLICKED); }

  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }

  // Replaces the program's drawing of an owner-drawn button.
  std::function<void(TNaloButton&, HDC, const Rect&, const DrawState&)> OnDraw;

  // The colours the next paint uses, and the dimming state.
  TColor CurrentColor() const { return FCurrentColor; }
  TColor CurrentColorGradient() const { return FCurrentColorGradient; }
  TColor CurrentBorderColor() const { return FCurrentBorderColor; }
  int DimmingStep() const { return FDimmingStep; }
  bool Entered() const { return FEntered; }
  bool DimmingTimerRunning() const { return FDimmingTimer; }
  bool OwnerDrawn() const;
  // Visual styles are in use: uxtheme says so and the program allows them.
  static bool ThemesActive();
  // Lets picture buttons use the themed face (default) or always the classic one.
  static void SetVisualStylesAllowed(bool allowed);

  void PaintTo(HDC dc, int x, int y) override;
  void ChangeScale(int numerator, int denominator) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void GetCreateParams(CreateParams& params) override;
  void HandleCreated() override;
  void CommandNotify(WORD code) override;
  bool DrawItem(const DRAWITEMSTRUCT& item) override;
  void EnabledChanged() override;

 private:
  void PaintButton(HDC dc, const Rect& r, const DrawState& state);
  void PaintFlat(HDC dc, const Rect& r, const DrawState& state);
  void PaintPictureButton(HDC dc, const Rect& r, const DrawState& state);
  void PaintContent(HDC dc, const Rect& r, bool disabled);
  void FillFace(HDC dc, const Rect& r, bool disabled);
  bool IsActive() const;
  bool IsActive(HWND focus) const;
  void UpdateDrawingMode();
  void UpdateDrawingMode(HWND focus);
  void ApplyDimmingStep(int step);
  void MouseEntered();
  void MouseLeft();
  void DimmingTick();
  void StartDimmingTimer(UINT interval);
  void StopDimmingTimer();
  void UpdateButtonsOfForm(HWND focus);
  void Changed() { Invalidate(); }

  TColor FColor = kClBtnFace;
  TColor FColorGradient = kClMedGray;
  TColor FBorderColor = kClBtnShadow;
  TColor FHotBorderColor = kClBlack;
  int FBorderWidth = 1;
  TColor FHotColor = kClBtnHighlight;
  TColor FHotColorGradient = kCl3DLight;
  bool FGradient = false;
  bool FFlat = false;
  bool FFlatHotTrack = false;
  bool FSmoothHotTrack = false;
  TButtonShape FShape = bsRect;
  int FRoundRectRadius = 2;
  TNaloButtonLayout FLayout = blCenter;
  int FMargin = 0;
  nalo::Picture FPicture;
  nalo::Picture FDisabledPicture;
  bool FBitmapTransparent = true;
  std::wstring FDescription;
  nalo::Font FDescriptionFont;
  bool FEntered = false;
  TColor FCurrentColor = kClBtnFace;
  TColor FCurrentColorGradient = kClMedGray;
  TColor FCurrentBorderColor = kClBtnShadow;
  bool FDimmingTimer = false;
  int FDimmingStep = 0;
  int dimmingDirection_ = 0;
  bool FActive = false;
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};

}  // namespace nalo
