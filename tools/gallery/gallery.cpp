// Shows every control of the pack in its states. Usage: nalo_gallery [seconds] [wizard [page]
// [standard|indented]] (closes itself after that many seconds, for screenshots; stays open
// without). "wizard" shows a wizard window set up like the program's main window instead.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "app/main_wizard_style.h"
#include "controls/bevel.h"
#include "controls/button.h"
#include "controls/common_module.h"
#include "controls/control.h"
#include "controls/gradient.h"
#include "controls/info_panel.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/picture.h"
#include "controls/shape.h"
#include "controls/wizard.h"
#include "core/text.h"
#include "ui_logic/palette.h"
#include "wizard_background.h"

using namespace nalo;

namespace {

// The dark ground and the pale inactive steps of the sample wizard.

// One line of text, for the gallery's headings.
class TextLabel : public Label {
 public:
  // Fixed height of 16, with an end ellipsis when the text exceeds width.
  TextLabel(WinControl* parent, const std::wstring& text, int x, int y, int width = 200) : Label(parent) {
    SetCaption(text);
    SetBounds(x, y, width, 16);
    SetEllipsis(Ellipsis::kEnd);
  }
};

// A rectangle filled by GradientFillRect, optionally without the system function.
class GradientSample : public GraphicControl {
 public:
  // Paints a gradient from kClNaloRed to kClNaloMist over the whole client rectangle.
  GradientSample(WinControl* parent, TGradientOrientation o, TGradientType t, bool fallback)
      : GraphicControl(parent), orientation_(o), type_(t), fallback_(fallback) {}

 protected:
  void Paint(HDC dc) override {
    if (fallback_) {
      // The override holds only for this scope, so only the fallback samples paint without the
      // system function.
      ScopedGradientFillOverride none(nullptr);
      GradientFillRect(dc, ClientRect(), kClNaloRed, kClNaloMist, orientation_, type_);
    } else {
      GradientFillRect(dc, ClientRect(), kClNaloRed, kClNaloMist, orientation_, type_);
    }
  }

 private:
  TGradientOrientation orientation_;
  TGradientType type_;
  bool fallback_;
};

// Builds a size×size bitmap: a magenta fill, then a circle inset by 1 px with a dark 1-px outline,
// so the corners keep the magenta.
HBITMAP Symbol(COLORREF color, int size) {
  return CreatePaintedBitmap(size, size, [&](HDC dc) {
    UniqueGdiObject key(::CreateSolidBrush(RGB(255, 0, 255)));
    RECT all{0, 0, size, size};
    ::FillRect(dc, &all, static_cast<HBRUSH>(key.get()));
    ScopedGdiSelection brush(dc, ::CreateSolidBrush(color));
    ScopedGdiSelection pen(dc, ::CreatePen(PS_SOLID, 1, RGB(30, 30, 30)));
    ::Ellipse(dc, 1, 1, size - 1, size - 1);
  });
}

void AddHotButton(Form& form, TNaloButton* b) {
  // Hot as if the mouse rested on it: enter and four dimming ticks.
  ::SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  // Sends four dimming ticks by hand, then stops the timer so no further ticks arrive.
  for (int i = 0; i < 4; ++i) ::SendMessageW(b->Handle(), WM_TIMER, TNaloButton::kDimmingTimerId, 0);
  ::KillTimer(b->Handle(), TNaloButton::kDimmingTimerId);
  (void)form;
}

// Thread timer callback, with no window: it ends the message loop so the window closes after the
// given seconds.
void CALLBACK QuitTimer(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

// r holds left, top, right and bottom: {15, 370, 300, 388} becomes 285×18 at (15, 370).
SystemControl* AddSystem(Form& form, WinControl* parent, const wchar_t* cls, DWORD style, const wchar_t* text, Rect r) {
  auto* c = New<SystemControl>(form, parent, cls, style);
  c->SetBounds(r.left, r.top, r.Width(), r.Height());
  c->SetCaption(text);
  return c;
}

// A wizard window with the main window's settings and pages; `style` picks the step list.
int RunWizard(int seconds, int page, TNaloStepPaintStyle style) {
  Form form;
  form.SetCaption(L"NALO System Information");
  form.SetMainForm(true);
  form.SetBounds(0, 0, 100, 100);
  // The placeholder bounds only position the form; the client area is then set to 784×561.
  form.SetClientSize(784, 561);
  form.GetFont().SetName(L"Segoe UI");
  form.GetFont().SetHeight(-12);

  auto* w = New<TNaloWizard>(form, &form);
  ApplyMainWizardStyle(*w, style);
  TNaloWizardStepsSettings& steps = w->Steps();
  // The background comes from embedded PNG bytes; if decoding fails, the image is cleared.
  if (!steps.BackgroundImage().LoadFromMemory(gallery::kWizardBackgroundPng, sizeof(gallery::kWizardBackgroundPng))) {
    steps.BackgroundImage().Clear();
  }
  w->SetButtonsText(L"(c) 2026 Nalowerk GmbH. All rights reserved.");
  const auto pages = AddMainPages(*w);

  auto* eula = AddSystem(form, pages[0], L"EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER,
                         L"END USER LICENSE AGREEMENT\r\n\r\nPlease read this agreement carefully.", {15, 15, 585, 360});
  // Anchored on all four sides, so the text grows with the page.
  eula->SetAnchors(akLeft | akTop | akRight | akBottom);
  AddSystem(form, pages[0], L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, L"I accept the agreement", {15, 370, 300, 388})
      ->SetAnchors(akLeft | akBottom);
  auto* welcome = New<Label>(form, pages[1]);
  welcome->SetBounds(15, 15, 570, 30);
  welcome->SetWordWrap(true);
  welcome->SetEllipsis(Ellipsis::kEnd);
  welcome->SetCaption(L"This program can be used to analyze installed files, software products, drivers, and registry entries from Nalowerk GmbH.");
  AddSystem(form, pages[1], L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, L"Update automatically", {15, 60, 300, 78})
      ->Send(BM_SETCHECK, BST_CHECKED);
  const wchar_t* features[] = {L"Files", L"Device Drivers", L"Software Products", L"Registry", L"System Information"};
  for (int i = 0; i < 5; ++i) {
    AddSystem(form, pages[2], L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, features[i], {15, 15 + i * 22, 300, 33 + i * 22})
        ->Send(BM_SETCHECK, BST_CHECKED);
  }
  auto* memo = AddSystem(form, pages[4], L"EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER,
                         L"System analysis started...", {15, 15, 585, 370});
  memo->SetAnchors(akLeft | akTop | akRight | akBottom);

  // Back from the summary skips the analysis page, as in the program.
  w->OnPageChanging = [&](TNaloWizard& sender, TNaloWizardPage*& to) {
    // to is a reference, so rewriting it changes the target of the page change in place.
    if (sender.ActivePage() == pages[5] && to == pages[4]) to = pages[3];
  };
  // Finish closes the form, which ends the message loop.
  w->OnButtonFinishClick = [&](TNaloWizard&, bool&) { form.Close(); };
  w->ButtonCancel().SetModalResult(2);
  w->Loaded();
  // The Next button of pages[0] is enabled only when a later page was asked for; page 0 leaves it
  // disabled.
  if (page > 0) w->SetPageIndex(page);
  pages[0]->EnableButton(bkNext, page > 0);

  form.ShowForm();
  // A timer without a window calls QuitTimer from the message loop after seconds × 1000 ms.
  if (seconds > 0) ::SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, &QuitTimer);
  return Form::RunMessageLoop();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  // args[0] is the seconds, args[1] "wizard", args[2] the page (default 1) and args[3] the style.
  // Any word other than "standard" or "indented" keeps pspsAdvanced.
  const std::vector<std::wstring> args = SplitText(commandLine ? commandLine : L"", L' ');
  if (args.size() >= 2 && args[1] == L"wizard") {
    const int page = args.size() >= 3 ? _wtoi(args[2].c_str()) : 1;
    TNaloStepPaintStyle style = pspsAdvanced;
    if (args.size() >= 4 && args[3] == L"standard") style = pspsStandard;
    if (args.size() >= 4 && args[3] == L"indented") style = pspsIndented;
    return RunWizard(_wtoi(args[0].c_str()), page, style);
  }
  // Created before any control and freed after the loop; the wizard branch returns earlier without
  // it.
  CreateJcanCommonModule();
  Form form;
  form.SetCaption(L"NALO control gallery");
  form.SetMainForm(true);
  form.SetColor(kClWhite);
  form.SetBounds(0, 0, 100, 100);
  form.SetClientSize(1000, 700);

  // Bevels.
  New<TextLabel>(form, &form, L"TNaloBevel (BevelWidth 2; bsBox 3)", 10, 8, 300);
  // Parallel to shapeNames: nine shapes, of which only the first box gets bevel width 3, as its
  // heading says.
  const TNaloBevelShape shapes[] = {bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer, bsLeftRight, bsTopBottom};
  const wchar_t* shapeNames[] = {L"Box", L"Frame", L"Top", L"Bottom", L"Left", L"Right", L"Spacer", L"LeftRight", L"TopBottom"};
  for (int i = 0; i < 9; ++i) {
    auto* bevel = New<TNaloBevel>(form, &form);
    // A step of 62 px with 54-px bevels leaves an 8-px gap.
    bevel->SetBounds(10 + i * 62, 28, 54, 40);
    bevel->SetShape(shapes[i]);
    bevel->SetBevelWidth(i == 0 ? 3 : 2);
    New<TextLabel>(form, &form, shapeNames[i], 10 + i * 62, 70, 60);
  }

  // Shapes.
  New<TextLabel>(form, &form, L"TNaloShape", 10, 96);
  const TShapeType kinds[] = {stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle};
  for (int i = 0; i < 6; ++i) {
    auto* shape = New<TNaloShape>(form, &form);
    shape->SetBounds(10 + i * 80, 116, 72, 50);
    shape->SetShape(kinds[i]);
    shape->SetColor(kClNaloIce);
    // Even indices get the gradient; only the square (index 1) gets a 3-px pen.
    shape->SetGradient(i % 2 == 0);
    shape->SetPen({kClBlack, i == 1 ? 3 : 1, psSolid});
  }
  auto* band = New<TNaloShape>(form, &form);
  band->SetBounds(490, 116, 80, 50);
  // psClear leaves the band without an outline.
  band->SetPen({kClBlack, 1, psClear});
  band->SetColor(kClStepsDark);
  New<TextLabel>(form, &form, L"no outline", 490, 168, 80);

  // Gradients.
  New<TextLabel>(form, &form, L"GradientFillRect: linear / round1 / round2; horizontal, vertical; system and bands", 10, 192, 600);
  const TGradientType types[] = {gtLinear, gtRound1, gtRound2};
  for (int t = 0; t < 3; ++t) {
    for (int o = 0; o < 2; ++o) {
      for (int f = 0; f < 2; ++f) {
        auto* g = New<GradientSample>(form, &form, o == 0 ? goHorizontal : goVertical, types[t], f == 1);
        // Blocks of 200 px per type, 100 per orientation and 48 per mode: type 1, vertical,
        // fallback gives x = 10+200+100+48 = 358.
        g->SetBounds(10 + t * 200 + o * 100 + f * 48, 212, 44, 44);
      }
    }
  }

  // Buttons.
  New<TextLabel>(form, &form, L"TNaloButton: system, default, disabled; flat, gradient, round, hot, hot gradient, disabled", 10, 266, 700);
  int x = 10;
  // Places buttons left to right on row 286, advancing x by width + 8 (98 px at the default width
  // of 90).
  auto nextButton = [&](const wchar_t* caption, int width = 90) {
    auto* b = New<TNaloButton>(form, &form);
    b->SetBounds(x, 286, width, 27);
    b->SetCaption(caption);
    x += width + 8;
    return b;
  };
  nextButton(L"&Cancel");
  nextButton(L"&Next >")->SetDefault(true);
  nextButton(L"Disabled")->Disable();
  auto* flat = nextButton(L"Flat");
  flat->SetFlat(true);
  auto* gradient = nextButton(L"Gradient");
  gradient->SetFlat(true);
  gradient->SetGradient(true);
  gradient->SetColor(kClWhite);
  auto* round = nextButton(L"Round");
  round->SetFlat(true);
  round->SetShape(bsRoundRect);
  round->SetRoundRectRadius(6);
  round->SetBorderWidth(2);
  auto* hot = nextButton(L"Hot");
  hot->SetFlat(true);
  hot->SetFlatHotTrack(true);
  hot->SetSmoothHotTrack(true);
  auto* hotGradient = nextButton(L"Hot gradient");
  hotGradient->SetFlat(true);
  hotGradient->SetGradient(true);
  hotGradient->SetFlatHotTrack(true);
  hotGradient->SetHotColor(MakeColor(255, 230, 150));
  hotGradient->SetHotColorGradient(kClWarningAmber);
  auto* flatDisabled = nextButton(L"Flat disabled");
  flatDisabled->SetFlat(true);
  flatDisabled->Disable();

  New<TextLabel>(form, &form, L"Picture buttons by Layout (classic and themed faces, flat)", 10, 324, 500);
  const TNaloButtonLayout layouts[] = {blCenter, blLeft, blTopLeft, blTop, blRight, blBottom, blBottomRight};
  const wchar_t* layoutNames[] = {L"Center", L"Left", L"TopLeft", L"Top", L"Right", L"Bottom", L"BottomRight"};
  for (int row = 0; row < 3; ++row) {
    // Visual styles are switched off before the first row and back on only after the form is
    // shown.
    if (row == 0) TNaloButton::SetVisualStylesAllowed(false);
    for (int i = 0; i < 7; ++i) {
      auto* b = New<TNaloButton>(form, &form);
      // Rows sit 66 px apart from y 344, with columns 130 px apart.
      b->SetBounds(10 + i * 130, 344 + row * 66, 122, 58);
      b->SetCaption(layoutNames[i]);
      b->SetMargin(4);
      b->Picture().Assign(Symbol(RGB(11, 141, 24), 20));
      if (layouts[i] == blTopLeft) b->SetDescription(L"A description that wraps below the caption.");
      b->SetLayout(layouts[i]);
      // Row 2 is flat with a gradient; only the last button of row 1 is disabled.
      if (row == 2) {
        b->SetFlat(true);
        b->SetGradient(true);
        b->SetColor(kClWhite);
      }
      if (row == 1 && i == 6) b->Disable();
    }
  }

  // Info panels.
  New<TextLabel>(form, &form, L"TNaloInfoPanel", 10, 548);
  auto* panel = New<TNaloInfoPanel>(form, &form);
  panel->SetBounds(10, 566, 470, 85);
  panel->Caption().SetText(L"NaloCanDrv.sys");
  panel->Caption().GetFont().SetName(L"Segoe UI");
  panel->Caption().GetFont().SetHeight(-13);
  panel->SubCaption().SetText(L"Version 2.1.4.007");
  panel->SubCaption().SetTop(28);
  panel->Strings().SetLeft(150);
  struct Item {
    const wchar_t* name;
    const wchar_t* caption;
    int top;
    const wchar_t* text;
  } items[] = {
      {L"pisPath", L"Path:", 12, L"C:\\Program Files (x86)\\Nalowerk\\Drivers\\CAN\\Interface\\Version 2\\NaloCanDrv.sys"},
      {L"pisDate", L"Date:", 28, L"2026-10-01 12:34:56"},
      {L"pisSize", L"Size:", 44, L"48,128 Bytes"},
      {L"pisInfo", L"Information:", 65, L"A newer version is available."},
  };
  for (const Item& item : items) {
    TNaloInfoString& s = panel->Strings().Add();
    s.SetName(item.name);
    s.SetCaption(item.caption);
    s.SetTop(item.top);
    s.SetText(item.text);
  }
  // Index 3 is the pisInfo string, the fourth one added.
  panel->Strings().GetItem(3)->SetOptions(isoShowText);
  panel->Strings().SetTextAndColor(L"PISINFO", L"Outdated: a newer version is available.", kClNaloRed);
  // Enables the hint that the mouse move at the end of wWinMain brings up over the cut path.
  panel->SetShowAdvancedHint(true);

  auto* wrapped = New<TNaloInfoPanel>(form, &form);
  wrapped->SetBounds(500, 566, 260, 70);
  wrapped->Caption().SetText(L"Please select a feature");
  wrapped->SubCaption().SetText(L"to get detailed information about a feature, which is a long text here.");
  wrapped->SubCaption().SetWordWrap(true);
  wrapped->SetGradientType(gtRound1);

  // A panel with no texts shows the control's defaults.
  auto* plain = New<TNaloInfoPanel>(form, &form);
  plain->SetBounds(780, 566, 200, 65);

  // Layout: aligned regions like a wizard's, anchored bar buttons, system controls on a page.
  New<TextLabel>(form, &form, L"Alignment, anchors, system controls", 700, 8, 290);
  // Steps (alLeft, 70 wide), bar (alBottom, 40 high) and title (alTop, 36 high) take the edges;
  // the alClient page fills what remains.
  auto* frame = New<Panel>(form, &form);
  frame->SetBounds(700, 28, 290, 228);
  auto* steps = New<Panel>(form, frame);
  steps->SetBounds(0, 0, 70, 10);
  steps->SetAlign(alLeft);
  steps->SetColor(kClStepsDark);
  auto* bar = New<Panel>(form, frame);
  bar->SetBounds(0, 0, 10, 40);
  bar->SetAlign(alBottom);
  auto* title = New<Panel>(form, frame);
  title->SetBounds(0, 0, 10, 36);
  title->SetAlign(alTop);
  title->SetColor(kClWhite);
  auto* titleText = New<TextLabel>(form, title, L"Select Features", 8, 8, 200);
  titleText->GetFont().SetStyle(fsBold);
  titleText->GetFont().SetColor(kClNaloRed);
  auto* page = New<Panel>(form, frame);
  page->SetAlign(alClient);
  page->SetColor(kClWhite);
  auto* pageBevel = New<TNaloBevel>(form, page);
  pageBevel->SetBounds(6, 6, 208, 134);
  pageBevel->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto* text = New<SystemControl>(form, page, L"STATIC", SS_LEFT);
  text->SetBounds(14, 14, 190, 16);
  text->SetCaption(L"A static text on the white page");
  auto* check = New<SystemControl>(form, page, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP);
  check->SetBounds(14, 36, 190, 18);
  check->SetCaption(L"Update automatically");
  check->Send(BM_SETCHECK, BST_CHECKED);
  auto* path = New<Label>(form, page);
  path->SetBounds(14, 60, 190, 16);
  path->SetCaption(L"C:\\Program Files (x86)\\Nalowerk\\NALO-ZerArez\\2.0\\Data\\Data.def");
  path->SetEllipsis(Ellipsis::kPath);
  auto* wrap = New<Label>(form, page);
  wrap->SetBounds(14, 82, 190, 44);
  wrap->SetWordWrap(true);
  wrap->SetEllipsis(Ellipsis::kEnd);
  wrap->SetCaption(L"This program can be used to analyze installed files, software products, drivers, and registry entries.");
  auto* next = New<TNaloButton>(form, bar);
  // For a 290-wide bar, Close sits at 290-8-70 = 212 (8 px from the right edge), and Next at 132
  // ends 5 px before it.
  next->SetBounds(290 - 8 - 70 - 5 - 75, 7, 75, 27);
  next->SetCaption(L"&Next >");
  next->SetAnchors(akRight | akTop);
  auto* close = New<TNaloButton>(form, bar);
  close->SetBounds(290 - 8 - 70, 7, 70, 27);
  close->SetCaption(L"&Close");
  close->SetAnchors(akRight | akTop);

  form.ShowForm();
  // Grow the frame after the fact: the page stretches, the bar buttons keep to the right.
  frame->SetBounds(700, 28, 290, 248);
  // Styles go back on only after the form is shown, after every picture-button row was created
  // with them off.
  TNaloButton::SetVisualStylesAllowed(true);
  AddHotButton(form, hot);
  AddHotButton(form, hotGradient);
  // Show the advanced hint of the cut path, as if the mouse rested on it.
  ::UpdateWindow(form.Handle());
  // Paints the form first, since the rectangle is read from the path string's paint info. The
  // mouse position uses form coordinates: the panel's origin plus the text's offset, 40 px in and
  // 4 px down.
  const Rect pathRect = panel->Strings().GetItem(0)->TextPaintInfo().rc;
  ::SendMessageW(form.Handle(), WM_MOUSEMOVE, 0,
                 MAKELPARAM(panel->Left() + pathRect.left + 40, panel->Top() + pathRect.top + 4));

  // _wtoi reads only the leading digits of the whole command line, so "5" gives 5 and no number
  // gives 0 (stay open).
  const int seconds = commandLine ? _wtoi(commandLine) : 0;
  if (seconds > 0) ::SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, &QuitTimer);
  // The module is freed only after the loop, once every control has stopped painting.
  const int result = Form::RunMessageLoop();
  FreeJcanCommonModule();
  return result;
}
