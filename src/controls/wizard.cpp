/*
 * Implements a wizard from four parts: a step list on the left, a title band, a button bar at the
 * bottom and the pages in the rest. Pages add themselves to the wizard when built and remove
 * themselves when destroyed. Setters on pages and on the two settings objects call back into the
 * wizard to repaint or to lay everything out again. Page changes run through SetActivePage, which
 * raises OnPageChanging and OnPageChanged around ShowPage. Button clicks run through ButtonClick.
 * Positions come from layout helpers and are applied to the child windows here.
 */
#include "controls/wizard.h"

#include <algorithm>

#include "core/error.h"
#include "platform/system_library.h"
#include "core/assign_changed.h"

namespace nalo {

namespace {

// Resets a flag when leaving a scope, also when a handler throws.
class FlagScope {
 public:
  // The flag is raised for as long as the scope object lives.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
  // The flag is lowered in the destructor, so it is also lowered when a handler throws.
  ~FlagScope() { flag_ = false; }

 private:
  bool& flag_;
};

WinControl* RequireOwner(WinControl* owner) {
  // A wizard needs an owner window to become its parent, so null is refused with an error.
  if (!owner) throw NaloError(L"TNaloWizard needs TWinControl as owner");
  return owner;
}

// A pen never wider than what a region of this size can show.
int VisiblePenWidth(int width, const Size& area) {
  // The limit is twice the larger side plus 2, and at least 1. A 150x300 area allows 602. Negative
  // widths become 0, which draws nothing.
  const int limit = std::max(1, std::max(area.cx, area.cy) * 2 + 2);
  return std::clamp(width, 0, limit);
}

void DrawLines(HDC dc, const std::vector<Line>& lines, TColor color, int width) {
  if (width <= 0) return;
  ScopedGdiSelection pen(dc, CreatePenFor(Pen{color, width, psSolid}));
  for (const Line& l : lines) {
    ::MoveToEx(dc, l.from.x, l.from.y, nullptr);
    ::LineTo(dc, l.to.x, l.to.y);
  }
}

void DrawAntialiasedLine(HDC dc, const Line& line, TColor color, const Size& area) {
  const COLORREF rgb = ColorToRGB(color);
  // Each pixel on the line carries a coverage between 0 and 1. The line colour is mixed by that
  // share with what is already on the DC.
  for (const CoveragePixel& p : WuLinePixels(line.from.x, line.from.y, line.to.x, line.to.y)) {
    // Pixels outside the control's area are skipped.
    if (p.x < 0 || p.y < 0 || p.x >= area.cx || p.y >= area.cy) continue;
    const COLORREF under = ::GetPixel(dc, p.x, p.y);
    // CLR_INVALID means the pixel lies outside the clipping region, so it is not drawn.
    if (under == CLR_INVALID) continue;
    // Coverage is rounded to a whole percent: 0.374 gives 37 and 0.375 gives 38.
    const int percent = static_cast<int>(p.coverage * 100 + 0.5);
    const TColor blended = BlendColors(MakeColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)),
                                       MakeColor(GetRValue(under), GetGValue(under), GetBValue(under)), percent);
    ::SetPixelV(dc, p.x, p.y, RGB(RedOf(blended), GreenOf(blended), BlueOf(blended)));
  }
}

void FillPolygon(HDC dc, const std::array<Point, 3>& points, TColor color) {
  POINT p[3];
  for (size_t i = 0; i < 3; ++i) p[i] = POINT{points[i].x, points[i].y};
  ScopedGdiSelection brush(dc, ::CreateSolidBrush(ColorToRGB(color)));
  // With NULL_PEN the triangle gets no outline, so only the brush fills it.
  const SelectedObject pen(dc, ::GetStockObject(NULL_PEN));
  ::Polygon(dc, p, 3);
}

using TransparentBltFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

// Stretched with the colour of the bottom-left pixel left out.
bool StretchKeyed(HDC dc, const Rect& r, const Picture& picture) {
  // The library and TransparentBlt are looked up once, on first use, and kept for the rest of the
  // process. If either is missing, blt stays null.
  static const struct Library {
    UniqueModule module;
    TransparentBltFn blt = nullptr;
    Library() : module(LoadSystemLibrary(L"msimg32.dll")) { blt = GetProc<TransparentBltFn>(module.get(), "TransparentBlt"); }
  } library;
  // False tells the caller to draw the picture stretched without a key.
  if (!library.blt) return false;
  UniqueDc source(::CreateCompatibleDC(dc));
  if (!source) return false;
  const SelectedObject bitmap(source.get(), picture.Handle());
  // This uses the same key pixel as Picture::Draw, so stretched and natural-size drawing leave out
  // the same colour.
  const COLORREF key = ::GetPixel(source.get(), 0, picture.Height() - 1);
  return library.blt(dc, r.left, r.top, r.Width(), r.Height(), source.get(), 0, 0, picture.Width(), picture.Height(), key) != FALSE;
}

int LineHeight(HDC dc) {
  TEXTMETRICW tm{};
  // Returns 0 when the metrics cannot be read, which gives the title box no height.
  return ::GetTextMetricsW(dc, &tm) ? tm.tmHeight : 0;
}

// Selects font into the DC of selection, its colour as the text colour.
void SelectFont(SelectedObject& selection, HDC dc, const Font& font) {
  // One selection object is reused for each font switch inside a paint pass.
  selection.Select(font.Handle());
  ::SetTextColor(dc, ColorToRGB(font.Color()));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TNaloWizardPage

TNaloWizardPage::TNaloWizardPage(TNaloWizard* wizard) : Panel(wizard) {
  // Pages start hidden; only ShowPage makes one visible.
  SetVisible(false);
  // Registration adds the page to the wizard's list, sets its back-pointer and places it in the
  // page area.
  if (wizard) wizard->InsertPage(this);
}

TNaloWizardPage::~TNaloWizardPage() {
  // destroying=true makes the wizard switch to another page without raising page events while this
  // one goes away.
  if (FWizard) FWizard->RemovePage(this, true);
}

void TNaloWizardPage::Changed(bool steps, bool title) {
  if (!FWizard) return;
  // The step list shows captions and visibility, and the title band shows title and subtitle. Only
  // the part affected is repainted.
  if (steps) FWizard->FSteps->Invalidate();
  if (title) FWizard->FTitle->Invalidate();
}

void TNaloWizardPage::SetTitle(const std::wstring& title) {
  if (!AssignIfChanged(FsTitle, title)) return;
  // The caption follows the title only while it is empty; once set, it stays. The step list draws
  // the caption.
  if (Caption().empty()) SetCaption(title);
  Changed(false, true);
}

void TNaloWizardPage::SetSubTitle(const std::wstring& subTitle) {
  if (AssignIfChanged(FsSubTitle, subTitle)) Changed(false, true);
}

void TNaloWizardPage::SetVisibleInSteps(bool value) {
  if (AssignIfChanged(FVisibleInSteps, value)) Changed(true, false);
}

void TNaloWizardPage::SetEnabledButtons(TNaloWizardButtonSet buttons) {
  // Only the low six bits are kept, one for each of the six button kinds.
  buttons &= 0x3F;
  if (!AssignIfChanged(FEnabledButtons, buttons)) return;
  if (FWizard) FWizard->RefreshButtons();
}

void TNaloWizardPage::SetVisibleButtons(TNaloWizardButtonSet buttons) {
  buttons &= 0x3F;
  if (!AssignIfChanged(FVisibleButtons, buttons)) return;
  if (FWizard) FWizard->RefreshButtons();
}

void TNaloWizardPage::EnableButton(TNaloWizardButtonKind kind, bool enabled) {
  // Kinds out of range, and buttons that are not visible on this page, are left alone. Enabling a
  // hidden button has no effect.
  if (kind < bkStart || kind > bkHelp || !InButtonSet(FVisibleButtons, kind)) return;
  if (InButtonSet(FEnabledButtons, kind) == enabled) return;
  // The changed set goes through SetEnabledButtons, which masks it, compares it and refreshes the
  // wizard's buttons.
  SetEnabledButtons(enabled ? (FEnabledButtons | ButtonBit(kind)) : (FEnabledButtons & ~ButtonBit(kind)));
}

void TNaloWizardPage::CaptionChanged() {
  Panel::CaptionChanged();
  // Captions appear in the step list, so it repaints.
  Changed(true, false);
}

void TNaloWizardPage::ColorChanged() {
  Panel::ColorChanged();
  Changed(true, false);  // the notch of the active step shows the page's colour
}

// ---------------------------------------------------------------------------------------
// TNaloWizardStepsSettings

TNaloWizardStepsSettings::TNaloWizardStepsSettings(TNaloWizardSteps* steps) : steps_(steps) {
  // The default step fonts are 8-point window text, bold for the active step.
  FActiveFont.SetColor(kClWindowText);
  FActiveFont.SetSize(8);
  FActiveFont.SetStyle(fsBold);
  FDeactiveFont.SetColor(kClWindowText);
  FDeactiveFont.SetSize(8);
  // Font edits repaint the step list through Changed.
  FActiveFont.OnChange = [this] { Changed(); };
  FDeactiveFont.OnChange = [this] { Changed(); };
}

void TNaloWizardStepsSettings::Changed() {
  // Without a steps control nothing is repainted.
  if (steps_) steps_->Invalidate();
}

void TNaloWizardStepsSettings::LayoutChanged() {
  // With a wizard attached, size and style changes lay out the whole wizard, because they change
  // the title band and page area. Otherwise only the step list is repainted.
  if (steps_ && steps_->Wizard()) {
    steps_->Wizard()->LayoutWizard();
  } else {
    Changed();
  }
}

void TNaloWizardStepsSettings::Assign(const TNaloWizardStepsSettings& other) {
  if (&other == this) return;
  FnSize = other.FnSize;
  FnItemHeight = other.FnItemHeight;
  FnItemEffectHeight = other.FnItemEffectHeight;
  FnFirstPos = other.FnFirstPos;
  FPaintStyle = other.FPaintStyle;
  // The image is copied as a separate bitmap. When the other settings have no image, ours is
  // cleared but the Picture object stays.
  if (other.HasBackgroundImage()) {
    BackgroundImage().AssignCopy(*other.FBackImage);
  } else if (FBackImage) {
    FBackImage->Clear();
  }
  FBackColor = other.FBackColor;
  FBackImageStyle = other.FBackImageStyle;
  FShowBorder = other.FShowBorder;
  FStepColor = other.FStepColor;
  FStepActColor = other.FStepActColor;
  FStepDeactColor = other.FStepDeactColor;
  FParentBackground = other.FParentBackground;
  FActiveFont.Assign(other.FActiveFont);
  FDeactiveFont.Assign(other.FDeactiveFont);
  FAntialisedBorder = other.FAntialisedBorder;
  // The width goes to the steps control only when it is allowed. One layout pass at the end covers
  // every copied value.
  if (steps_ && StepsWidthAllowed(other.Width())) steps_->SetWidth(other.Width());
  LayoutChanged();
}

void TNaloWizardStepsSettings::SetSize(int value) {
  // Values out of range or unchanged are ignored silently.
  if (!StepSizeAllowed(value) || value == FnSize) return;
  FnSize = value;
  Changed();
}

void TNaloWizardStepsSettings::SetItemHeight(int value) {
  if (!StepItemHeightAllowed(value, FPaintStyle) || value == FnItemHeight) return;
  FnItemHeight = value;
  // In the advanced style the item height sets the title band's height, so it needs a relayout.
  // The effect height is capped at the item height: item 40 with effect 50 leaves effect 40.
  if (FPaintStyle == pspsAdvanced) {
    if (FnItemEffectHeight > FnItemHeight) FnItemEffectHeight = FnItemHeight;
    LayoutChanged();
  } else {
    Changed();
  }
}

void TNaloWizardStepsSettings::SetItemEffectHeight(int value) {
  if (!StepItemEffectHeightAllowed(value, FnItemHeight, FPaintStyle) || value == FnItemEffectHeight) return;
  FnItemEffectHeight = value;
  if (FPaintStyle == pspsAdvanced) {
    LayoutChanged();
  } else {
    Changed();
  }
}

void TNaloWizardStepsSettings::SetStartX(int value) {
  if (!StepStartAllowed(value) || value == FnFirstPos.x) return;
  FnFirstPos.x = value;
  Changed();
}

void TNaloWizardStepsSettings::SetStartY(int value) {
  if (!StepStartAllowed(value) || value == FnFirstPos.y) return;
  FnFirstPos.y = value;
  Changed();
}

void TNaloWizardStepsSettings::SetPaintStyle(TNaloStepPaintStyle style) {
  // Values outside the enum's range are rejected before being assigned.
  if (style < pspsStandard || style > pspsAdvanced || !AssignIfChanged(FPaintStyle, style)) return;
  LayoutChanged();
}

Picture& TNaloWizardStepsSettings::BackgroundImage() {
  // The picture is created on first access, and its changes repaint the step list.
  if (!FBackImage) {
    FBackImage = std::make_unique<Picture>();
    FBackImage->OnChange = [this] { Changed(); };
  }
  return *FBackImage;
}

void TNaloWizardStepsSettings::SetBackgroundColor(TColor color) {
  if (AssignIfChanged(FBackColor, color)) Changed();
}

void TNaloWizardStepsSettings::SetBackgroundImageStyle(TNaloBackgroundImageStyle style) {
  if (style < pbisStretch || style > pbisBottomHorizontal || !AssignIfChanged(FBackImageStyle, style)) return;
  // The style shows only when an image exists, so otherwise no repaint is needed.
  if (HasBackgroundImage()) Changed();
}

void TNaloWizardStepsSettings::SetBorder(bool value) {
  if (AssignIfChanged(FShowBorder, value)) Changed();
}

void TNaloWizardStepsSettings::SetColor(TColor color) {
  if (AssignIfChanged(FStepColor, color)) Changed();
}

void TNaloWizardStepsSettings::SetActiveColor(TColor color) {
  if (AssignIfChanged(FStepActColor, color)) Changed();
}

void TNaloWizardStepsSettings::SetDeactiveColor(TColor color) {
  if (AssignIfChanged(FStepDeactColor, color)) Changed();
}

void TNaloWizardStepsSettings::SetParentBackground(bool value) {
  if (AssignIfChanged(FParentBackground, value)) Changed();
}

// Without a steps control this reports 150, the width the wizard gives its step list.
int TNaloWizardStepsSettings::Width() const { return steps_ ? steps_->Width() : 150; }

void TNaloWizardStepsSettings::SetWidth(int value) {
  // Without a steps control the value is ignored.
  if (!StepsWidthAllowed(value) || !steps_ || value == steps_->Width()) return;
  steps_->SetWidth(value);
  LayoutChanged();
}

void TNaloWizardStepsSettings::SetAntialisedBorder(bool value) {
  if (AssignIfChanged(FAntialisedBorder, value)) Changed();
}

// ---------------------------------------------------------------------------------------
// TNaloWizardTitleSettings

TNaloWizardTitleSettings::TNaloWizardTitleSettings(TNaloWizardTitle* title) : title_(title) {
  FTitleFont.SetColor(kClNaloRed);
  FTitleFont.SetSize(12);
  FTitleFont.SetStyle(fsBold);
  FSubtitleFont.SetColor(kClBlack);
  FSubtitleFont.SetSize(10);
  FTitleFont.OnChange = [this] { Changed(); };
  FSubtitleFont.OnChange = [this] { Changed(); };
}

void TNaloWizardTitleSettings::Changed() {
  if (title_) title_->Invalidate();
}

void TNaloWizardTitleSettings::LayoutChanged() {
  if (title_ && title_->Wizard()) {
    title_->Wizard()->LayoutWizard();
  } else {
    Changed();
  }
}

void TNaloWizardTitleSettings::Assign(const TNaloWizardTitleSettings& other) {
  if (&other == this) return;
  FnHeight = other.FnHeight;
  FBackColor = other.FBackColor;
  FShowBorder = other.FShowBorder;
  FTitleFont.Assign(other.FTitleFont);
  FTitlePos = other.FTitlePos;
  FSubtitleFont.Assign(other.FSubtitleFont);
  FSubtitleLeft = other.FSubtitleLeft;
  FSubtitleTopMargin = other.FSubtitleTopMargin;
  LayoutChanged();
}

void TNaloWizardTitleSettings::SetHeight(int value) {
  // The height sets the title band, and so the page area, so everything is laid out again.
  if (AssignIfChanged(FnHeight, value)) LayoutChanged();
}

void TNaloWizardTitleSettings::SetBackgroundColor(TColor color) {
  // The relayout repaints both regions. The advanced step list fills the notch beside the first
  // step with this colour.
  if (AssignIfChanged(FBackColor, color)) LayoutChanged();
}

void TNaloWizardTitleSettings::SetBorder(bool value) {
  if (AssignIfChanged(FShowBorder, value)) Changed();
}

void TNaloWizardTitleSettings::SetTitleLeft(int value) {
  // Negative positions are rejected.
  if (!NonNegativeAllowed(value) || value == FTitlePos.x) return;
  FTitlePos.x = value;
  Changed();
}

void TNaloWizardTitleSettings::SetTitleTop(int value) {
  if (!NonNegativeAllowed(value) || value == FTitlePos.y) return;
  FTitlePos.y = value;
  Changed();
}

void TNaloWizardTitleSettings::SetSubtitleLeft(int value) {
  if (!NonNegativeAllowed(value) || value == FSubtitleLeft) return;
  FSubtitleLeft = value;
  Changed();
}

void TNaloWizardTitleSettings::SetSubtitleTopMargin(int value) {
  if (!NonNegativeAllowed(value) || value == FSubtitleTopMargin) return;
  FSubtitleTopMargin = value;
  Changed();
}

// ---------------------------------------------------------------------------------------
// TNaloWizardSteps

TNaloWizardSteps::TNaloWizardSteps(TNaloWizard* wizard)
    : WinControl(wizard), FWizard(wizard), FSettings(std::make_unique<TNaloWizardStepsSettings>(this)) {
  SetName(L"Steps");
  SetDoubleBuffered(true);
}

void TNaloWizardSteps::ChangeScale(int numerator, int denominator) {
  // An unchanged scale is skipped, and so is a zero denominator, which avoids a division by zero.
  if (numerator == denominator || denominator == 0) return;
  TNaloWizardStepsSettings& s = *FSettings;
  // Item heights and fonts are scaled before the base class scales the bounds.
  s.FnItemHeight = ScaleEvenUp(s.FnItemHeight, numerator, denominator);
  s.FnItemEffectHeight = ScaleEvenUp(s.FnItemEffectHeight, numerator, denominator);
  s.FActiveFont.Scale(numerator, denominator);
  s.FDeactiveFont.Scale(numerator, denominator);
  WinControl::ChangeScale(numerator, denominator);
}

void TNaloWizardSteps::PaintBackgroundImage(HDC dc) {
  const TNaloWizardStepsSettings& s = *FSettings;
  if (!s.HasBackgroundImage()) return;
  const Picture& picture = *s.FBackImage;
  const Size client = ClientSize();
  // The rectangle comes from the style and the client and picture sizes. An empty one draws
  // nothing.
  const Rect r = BackgroundImageRect(s.FBackImageStyle, client.cx, client.cy, picture.Width(), picture.Height());
  if (r.IsEmpty()) return;
  // The top and bottom styles draw at natural size with the key colour left out. Other styles
  // stretch: alpha pictures are blended, others go through TransparentBlt, and an unkeyed
  // StretchDraw is the fallback when that is unavailable or fails.
  if (s.FBackImageStyle == pbisTop || s.FBackImageStyle == pbisBottom) {
    picture.Draw(dc, r.left, r.top, true);
  } else if (picture.HasAlpha() || !StretchKeyed(dc, r, picture)) {
    picture.StretchDraw(dc, r);
  }
}

void TNaloWizardSteps::Paint(HDC dc) {
  if (FSettings->FPaintStyle == pspsAdvanced) {
    PaintAdvanced(dc);
  } else {
    PaintSimple(dc);
  }
}

void TNaloWizardSteps::PaintSimple(HDC dc) {
  const TNaloWizardStepsSettings& s = *FSettings;
  const Size client = ClientSize();
  FillSolid(dc, ClientRect(), s.FBackColor);
  // Without a wizard the border is drawn as if the button bar had its border.
  const bool buttonsBorder = FWizard ? FWizard->ButtonsBorder() : true;
  if (s.FShowBorder && FWizard) {
    DrawLines(dc, StepBorderLines(client.cx, client.cy, buttonsBorder, nullptr), FWizard->BorderColor(),
              VisiblePenWidth(FWizard->BorderWidth(), client));
  }
  PaintBackgroundImage(dc);
  if (!FWizard) return;

  std::vector<StepPage> pages;
  // Each page contributes only its visibility. The layout decides which pages become entries and
  // where they go.
  for (int i = 0; i < FWizard->PageCount(); ++i) pages.push_back({FWizard->GetPage(i)->VisibleInSteps()});
  ::SetBkMode(dc, TRANSPARENT);
  SelectedObject font(dc, nullptr);
  // Each entry gets a frame in the step colour filled with the background colour. Its marker is
  // filled in the active or inactive colour, and its caption is drawn in the matching font.
  for (const SimpleStepEntry& e : SimpleStepLayout(s.FPaintStyle, s.FnFirstPos.x, s.FnFirstPos.y, s.FnSize, pages, FWizard->PageIndex())) {
    {
      ScopedGdiSelection pen(dc, CreatePenFor(Pen{s.FStepColor, 1, psSolid}));
      ScopedGdiSelection brush(dc, ::CreateSolidBrush(ColorToRGB(s.FBackColor)));
      ::Rectangle(dc, e.frame.left, e.frame.top, e.frame.right, e.frame.bottom);
    }
    FillSolid(dc, e.marker, e.active ? s.FStepActColor : s.FStepDeactColor);
    SelectFont(font, dc, e.active ? s.FActiveFont : s.FDeactiveFont);
    const std::wstring& caption = FWizard->GetPage(e.pageIndex)->Caption();
    ::TextOutW(dc, e.text.x, e.text.y, caption.c_str(), static_cast<int>(caption.size()));
  }
}

void TNaloWizardSteps::PaintAdvanced(HDC dc) {
  const TNaloWizardStepsSettings& s = *FSettings;
  const Size client = ClientSize();
  // With ParentBackground the ground takes the wizard's colour instead of the step list's own.
  const TColor ground = (s.FParentBackground && FWizard) ? FWizard->Color() : s.FBackColor;
  FillSolid(dc, ClientRect(), ground);
  PaintBackgroundImage(dc);
  if (!FWizard) return;

  std::vector<StepPage> pages;
  for (int i = 0; i < FWizard->PageCount(); ++i) pages.push_back({FWizard->GetPage(i)->VisibleInSteps()});
  const AdvancedStepLayoutResult layout =
      AdvancedStepLayout(client.cx, s.FnItemHeight, s.FnItemEffectHeight, s.FnFirstPos.x, pages, FWizard->PageIndex());
  for (const AdvancedStepEntry& e : layout.entries) {
    // The first pass draws only the active item's band and notch. Borders go over them next, and
    // captions come last so they stay on top.
    if (!e.active) continue;
    FillSolid(dc, e.item, s.FStepActColor);
    // The notch shows what lies right of it: the title band beside the first step, else the page.
    TColor right = kClBtnFace;
    if (e.pageIndex == 0) {
      right = FWizard->Title().BackgroundColor();
    } else if (FWizard->ActivePage()) {
      right = FWizard->ActivePage()->Color();
    }
    FillPolygon(dc, e.notch, right);
  }
  if (s.FShowBorder) {
    const int width = VisiblePenWidth(FWizard->BorderWidth(), client);
    // Horizontal and vertical lines use a pen of the border width. Slanted lines can be
    // antialiased instead, and that path draws one-pixel lines whatever the border width.
    std::vector<Line> straight, diagonal;
    for (const Line& l : StepBorderLines(client.cx, client.cy, FWizard->ButtonsBorder(), &layout)) {
      (l.from.x != l.to.x && l.from.y != l.to.y ? diagonal : straight).push_back(l);
    }
    DrawLines(dc, straight, FWizard->BorderColor(), width);
    if (s.FAntialisedBorder) {
      for (const Line& l : diagonal) DrawAntialiasedLine(dc, l, FWizard->BorderColor(), client);
    } else {
      DrawLines(dc, diagonal, FWizard->BorderColor(), width);
    }
  }

  ::SetBkMode(dc, TRANSPARENT);
  SelectedObject font(dc, nullptr);
  for (const AdvancedStepEntry& e : layout.entries) {
    // The loop ends at the first entry whose top reaches the client's bottom, so no later entry is
    // drawn.
    if (e.item.top >= client.cy) break;
    SelectFont(font, dc, e.active ? s.FActiveFont : s.FDeactiveFont);
    const std::wstring& caption = FWizard->GetPage(e.pageIndex)->Caption();
    RECT r = ToRECT(e.text);
    // A caption box with no width is skipped.
    if (r.right <= r.left) continue;
    // A caption that fits is drawn on one line, centred vertically in its box. A longer one is
    // measured wrapped, moved down by WrappedCaptionOffset from the item height and the wrapped
    // height, and drawn wrapped with a word ellipsis.
    if (TextExtent(dc, caption).cx <= r.right - r.left) {
      ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } else {
      RECT measure = r;
      ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      ::OffsetRect(&r, 0, WrappedCaptionOffset(s.FnItemHeight, measure.bottom - measure.top));
      ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_NOPREFIX);
    }
  }
}

// ---------------------------------------------------------------------------------------
// TNaloWizardTitle

TNaloWizardTitle::TNaloWizardTitle(TNaloWizard* wizard)
    : WinControl(wizard), FWizard(wizard), FSettings(std::make_unique<TNaloWizardTitleSettings>(this)) {
  SetName(L"Title");
  SetDoubleBuffered(true);
}

void TNaloWizardTitle::ChangeScale(int numerator, int denominator) {
  if (numerator == denominator || denominator == 0) return;
  TNaloWizardTitleSettings& s = *FSettings;
  // Title metrics are scaled with rounding. Going from 96 to 144 dpi turns a height of 60 into 90.
  s.FnHeight = MulDivRound(s.FnHeight, numerator, denominator);
  s.FTitlePos = {MulDivRound(s.FTitlePos.x, numerator, denominator), MulDivRound(s.FTitlePos.y, numerator, denominator)};
  s.FSubtitleLeft = MulDivRound(s.FSubtitleLeft, numerator, denominator);
  s.FSubtitleTopMargin = MulDivRound(s.FSubtitleTopMargin, numerator, denominator);
  s.FTitleFont.Scale(numerator, denominator);
  s.FSubtitleFont.Scale(numerator, denominator);
  WinControl::ChangeScale(numerator, denominator);
}

void TNaloWizardTitle::Paint(HDC dc) {
  const TNaloWizardTitleSettings& s = *FSettings;
  const Size client = ClientSize();
  FillSolid(dc, ClientRect(), s.FBackColor);
  if (!FWizard) return;
  if (s.FShowBorder && FWizard->BorderWidth() > 0) {
    const int width = VisiblePenWidth(FWizard->BorderWidth(), client);
    // The line sits width pixels above the bottom edge.
    const int y = client.cy - width;
    DrawLines(dc, {Line{{0, y}, {client.cx, y}}}, FWizard->BorderColor(), width);
  }
  // Title and subtitle are drawn only while a page is active.
  const TNaloWizardPage* page = FWizard->ActivePage();
  if (!page) return;
  ::SetBkMode(dc, TRANSPARENT);
  SelectedObject font(dc, nullptr);
  SelectFont(font, dc, s.FTitleFont);
  const int top = ClampWizardCoord(s.FTitlePos.y);
  // The sum is formed in 64 bits, so a large position cannot overflow before it is clamped. The
  // title box is one text line high.
  const int titleBottom = ClampWizardCoord(std::int64_t{top} + LineHeight(dc));
  // The title stops 2 pixels before the right edge and is cut with a word ellipsis.
  RECT title{s.FTitlePos.x, top, client.cx - 2, titleBottom};
  if (title.right > title.left) {
    ::DrawTextW(dc, page->Title().c_str(), static_cast<int>(page->Title().size()), &title,
                DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX);
  }
  SelectFont(font, dc, s.FSubtitleFont);
  // The subtitle starts its top margin below the title line and ends 5 pixels inside the right and
  // bottom edges.
  RECT subtitle{s.FSubtitleLeft, ClampWizardCoord(std::int64_t{titleBottom} + s.FSubtitleTopMargin), client.cx - 5, client.cy - 5};
  if (subtitle.right > subtitle.left && subtitle.bottom > subtitle.top) {
    ::DrawTextW(dc, page->SubTitle().c_str(), static_cast<int>(page->SubTitle().size()), &subtitle,
                DT_SINGLELINE | DT_TOP | DT_WORD_ELLIPSIS | DT_NOPREFIX);
  }
}

// ---------------------------------------------------------------------------------------
// Button bar and buttons

TNaloWizardButtonsAccess::TNaloWizardButtonsAccess(TNaloWizard* wizard) : Panel(wizard), FWizard(wizard) {
  SetName(L"NavButtons");
  SetDoubleBuffered(true);
}

void TNaloWizardButtonsAccess::BoundsChanged(const Rect& old) {
  Panel::BoundsChanged(old);
  // Only size changes move the buttons, so merely moving the bar does nothing.
  if (FWizard && (old.Width() != Width() || old.Height() != Height())) FWizard->LayoutButtons();
}

void TNaloWizardButtonsAccess::Paint(HDC dc) {
  Panel::Paint(dc);
  if (!FWizard) return;
  const Size client = ClientSize();
  // The border band is never thicker than the bar itself.
  if (FWizard->ButtonsBorder() && FWizard->BorderWidth() > 0) {
    // BorderWidth lines of one pixel along the top.
    FillSolid(dc, Rect{0, 0, client.cx, std::min(FWizard->BorderWidth(), client.cy)}, FWizard->BorderColor());
  }
  const std::wstring& text = FWizard->ButtonsText();
  if (text.empty()) return;
  // The text fills the space left of the leftmost visible button. With none visible it reaches the
  // bar's right edge, less the margin.
  int leftmost = client.cx;
  for (int kind = bkStart; kind <= bkHelp; ++kind) {
    const TNaloWizardCustomButton& b = FWizard->Button(kind).Button();
    if (b.Visible()) leftmost = std::min(leftmost, b.Left());
  }
  // The margin is 8 pixels at 96 dpi, scaled with the screen: 144 dpi gives 12.
  const int m = MulDivRound(8, PixelsPerInch(), 96);
  RECT r{FWizard->ButtonsMarginLeft(), m, leftmost - m, client.cy - m};
  // When the space is squeezed to nothing, no text is drawn.
  if (r.right <= r.left || r.bottom <= r.top) return;
  ::SetBkMode(dc, TRANSPARENT);
  SelectedObject font(dc, nullptr);
  SelectFont(font, dc, FWizard->GetFont());
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS | DT_NOPREFIX);
}

TNaloWizardCustomButton::TNaloWizardCustomButton(TNaloWizard* wizard, WinControl* bar, TNaloWizardButtonKind kind)
    : TNaloButton(bar), FWizard(wizard), kind_(kind) {}

void TNaloWizardCustomButton::Click() {
  TNaloButton::Click();
  // The button's own click runs first, then the wizard's navigation for this kind.
  if (FWizard) FWizard->ButtonClick(kind_);
}

void TNaloWizardButton::SetHeight(int value) {
  // Unchanged sizes are skipped, and any other change lays out the button bar again.
  if (value == button_->Height()) return;
  button_->SetHeight(value);
  wizard_->RefreshButtons();
}

void TNaloWizardButton::SetWidth(int value) {
  if (value == button_->Width()) return;
  button_->SetWidth(value);
  wizard_->RefreshButtons();
}

void TNaloWizardButton::SetMarginLeft(int value) {
  if (!NonNegativeAllowed(value) || value == FnMarginLeft) return;
  FnMarginLeft = value;
  wizard_->RefreshButtons();
}

void TNaloWizardButton::SetMarginRight(int value) {
  if (!NonNegativeAllowed(value) || value == FnMarginRight) return;
  FnMarginRight = value;
  wizard_->RefreshButtons();
}

// ---------------------------------------------------------------------------------------
// TNaloWizard

TNaloWizard::TNaloWizard(WinControl* owner) : Panel(RequireOwner(owner)) {
  SetName(L"Wizard");
  SetDoubleBuffered(true);
  SetParentBackground(false);
  // The default wizard is 400x300 and fills its parent. The step list is 150 wide on the left and
  // the button bar 35 high along the bottom.
  SetBounds(0, 0, 400, 300);
  SetAlign(alClient);

  FSteps = New<TNaloWizardSteps>(*this, this);
  FSteps->SetBounds(0, 0, 150, 300);
  FSteps->SetAlign(alLeft);
  FTitle = New<TNaloWizardTitle>(*this, this);
  FTitle->SetAnchors(akLeft | akTop | akRight);
  FNavButtonsPanel = New<TNaloWizardButtonsAccess>(*this, this);
  FNavButtonsPanel->SetBounds(0, 265, 400, 35);
  FNavButtonsPanel->SetAlign(alBottom);

  static const struct {
    const wchar_t* name;
    const wchar_t* caption;
  } kButtons[kWizardButtonCount] = {{L"StartButton", L"&Start"},   {L"BackButton", L"&Back"}, {L"NextButton", L"&Next"},
                                    {L"FinishButton", L"&Finish"}, {L"btnCancel", L"&Cancel"}, {L"HelpButton", L"&Help"}};
  // The buttons are made hidden, in kind order, so the rows of kButtons and FNavButtons both
  // follow bkStart..bkHelp.
  for (int kind = bkStart; kind <= bkHelp; ++kind) {
    auto* button = New<TNaloWizardCustomButton>(*this, this, FNavButtonsPanel, static_cast<TNaloWizardButtonKind>(kind));
    button->SetVisible(false);
    button->SetName(kButtons[kind].name);
    button->SetCaption(kButtons[kind].caption);
    button->SetBounds(0, 0, 75, 25);
    button->SetAnchors(akTop | akRight);
    FNavButtons[static_cast<size_t>(kind)] = std::make_unique<TNaloWizardButton>(this, button);
  }
  // Next starts as the default button, and RefreshButtons may move that to Finish later.
  FNavButtons[bkNext]->Button().SetDefault(true);
  // This runs after all parts exist, because the layout returns early while any of them is
  // missing.
  LayoutWizard();
}

TNaloWizard::~TNaloWizard() {
  // Pages may outlive the wizard: they forget it.
  for (TNaloWizardPage* page : FPages) page->FWizard = nullptr;
  FPages.clear();
  FActivePage = nullptr;
  for (auto& b : FNavButtons) {
    // Buttons that outlive the wizard then stop forwarding clicks to it.
    if (b) b->Button().FWizard = nullptr;
  }
}

void TNaloWizard::Loaded() {
  // The flag makes BoundsChanged repaint the active page from now on. In the advanced style the
  // layout is redone, since the title band depends on the item height. Then the first page is
  // activated, which raises the page events.
  FIsLoaded = true;
  if (Steps().PaintStyle() == pspsAdvanced) LayoutWizard();
  if (!FPages.empty()) SetActivePage(FPages.front());
}

TNaloWizardPage* TNaloWizard::AddPage() {
  Form* form = FormOf(this);
  // The page is owned by the form when there is one, otherwise by the wizard. Its constructor
  // registers it with this wizard.
  Control& owner = form ? static_cast<Control&>(*form) : static_cast<Control&>(*this);
  auto* page = New<TNaloWizardPage>(owner, this);
  // The count already includes the new page, since its constructor inserted it, so the third page
  // is titled "Page 3".
  const std::wstring number = std::to_wstring(PageCount());
  page->SetTitle(L"Page " + number);
  page->SetSubTitle(L"Subtitle of Page " + number);
  SetActivePage(page);
  return page;
}

void TNaloWizard::InsertPage(TNaloWizardPage* page) {
  // Null pages and pages already in the list are ignored.
  if (!page || std::find(FPages.begin(), FPages.end(), page) != FPages.end()) return;
  FPages.push_back(page);
  page->FWizard = this;
  PlacePage(page);
  FSteps->Invalidate();
}

// The page leaves the list without being destroyed. If it was active, the next page is activated
// with events.
void TNaloWizard::DeletePage(TNaloWizardPage* page) { RemovePage(page, false); }

void TNaloWizard::RemovePage(TNaloWizardPage* page, bool destroying) {
  const auto it = std::find(FPages.begin(), FPages.end(), page);
  if (it == FPages.end()) return;
  const int removed = static_cast<int>(it - FPages.begin());
  FPages.erase(it);
  page->FWizard = nullptr;
  if (page == FActivePage) {
    // The next page is chosen from the removed index and the new count; a negative value means no
    // page is left.
    const int next = IndexAfterRemoval(removed, PageCount());
    if (next >= 0) {
      // SetActivePage would return at once while an activation runs, so ShowPage is called
      // directly here.
      if (destroying || FInSetActivePage) {
        // No events while the page goes away or another activation runs.
        ShowPage(FPages[static_cast<size_t>(next)]);
      } else {
        SetActivePage(FPages[static_cast<size_t>(next)]);
      }
    }
    // The removed page is still active only if no other page took over. It is then hidden and the
    // buttons are emptied.
    if (FActivePage == page) {
      // Nothing else became active (no page left, or the activation did not happen).
      page->SetVisible(false);
      FActivePage = nullptr;
      RefreshButtons();
    }
  }
  const auto active = std::find(FPages.begin(), FPages.end(), FActivePage);
  // The index is recomputed because removal shifts positions. With page 3 active, removing page 1
  // makes it index 2.
  FPageIndex = active == FPages.end() ? -1 : static_cast<int>(active - FPages.begin());
  if (FPageIndex < 0) FActivePage = nullptr;
  RepaintRegions();
}

void TNaloWizard::NextPage() { SetPageIndex(WrapNextIndex(FPageIndex, PageCount())); }

void TNaloWizard::PreviousPage() { SetPageIndex(WrapPreviousIndex(FPageIndex, PageCount())); }

void TNaloWizard::MoveActivePageUp() {
  if (!CanMoveActivePageUp()) return;
  // The active page trades places with its neighbour and the index follows it, so the same page
  // stays active. Only the step list and title repaint.
  std::swap(FPages[static_cast<size_t>(FPageIndex)], FPages[static_cast<size_t>(FPageIndex - 1)]);
  --FPageIndex;
  RepaintRegions();
}

void TNaloWizard::MoveActivePageDown() {
  if (!CanMoveActivePageDown()) return;
  std::swap(FPages[static_cast<size_t>(FPageIndex)], FPages[static_cast<size_t>(FPageIndex + 1)]);
  ++FPageIndex;
  RepaintRegions();
}

TNaloWizardPage* TNaloWizard::GetPage(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return FPages[static_cast<size_t>(index)];
}

void TNaloWizard::SetActivePage(TNaloWizardPage* page) {
  // Pages of another wizard, or pages not registered here, are refused. Null is allowed and means
  // no active page.
  if (page && page->FWizard != this) return;
  // While an activation runs, calls from inside its handlers are ignored.
  if (page == FActivePage || FInSetActivePage) return;
  FlagScope running(FInSetActivePage);
  TNaloWizardPage* toPage = page;
  // The handler may change toPage, either to another page or back to the active page.
  if (OnPageChanging) OnPageChanging(*this, toPage);
  // A redirection to a page of another wizard keeps the active page.
  if (toPage && toPage->FWizard != this) toPage = FActivePage;
  // When the target is the active page, ShowPage is skipped but OnPageChanged is still raised.
  // When ShowPage refuses, no event follows.
  if (toPage != FActivePage && !ShowPage(toPage)) return;
  if (OnPageChanged) OnPageChanged(*this);
}

void TNaloWizard::SetPageIndex(int index) {
  if (FInSetActivePage || index < 0 || index >= PageCount()) return;
  SetActivePage(FPages[static_cast<size_t>(index)]);
}

bool TNaloWizard::ShowPage(TNaloWizardPage* toPage) {
  TNaloWizardPage* old = FActivePage;
  // If the old page holds the focus, the focus first moves to the page itself. If it does not take
  // it, the switch is dropped with nothing changed.
  const bool oldHadFocus = old && old != toPage && old->ContainsFocus();
  if (oldHadFocus) {
    old->SetFocus();
    if (!old->Focused()) return false;
  }
  if (toPage) {
    // The new page is raised and shown before the old one is hidden, and placed in the current
    // page area.
    toPage->BringToFront();
    toPage->SetVisible(true);
    PlacePage(toPage);
  }
  if (old && old != toPage) old->SetVisible(false);
  FActivePage = toPage;
  const auto it = std::find(FPages.begin(), FPages.end(), toPage);
  // A null page gives index -1.
  FPageIndex = (toPage && it != FPages.end()) ? static_cast<int>(it - FPages.begin()) : -1;
  RepaintRegions();
  RefreshButtons();
  if (oldHadFocus) {
    // The focus goes to the new page's first control, else to the page itself, else to the wizard.
    if (!toPage || !toPage->SelectFirst()) {
      if (toPage) toPage->SetFocus();
      if (!toPage || !toPage->Focused()) SetFocus();
    }
  }
  return true;
}

int TNaloWizard::TitleHeight() const { return TitleBandHeight(FSteps->Settings()->PaintStyle(), FSteps->Settings()->ItemHeight(), FTitle->Settings()->Height()); }

void TNaloWizard::PlacePage(TNaloWizardPage* page) {
  if (!page) return;
  const Size client = ClientSize();
  // A hidden step list counts as width 0 and a hidden button bar as height 0, so the page grows
  // into their space.
  const WizardRegions regions = LayoutWizardRegions(client.cx, client.cy, FSteps->Visible() ? FSteps->Width() : 0, TitleHeight(),
                                                    FNavButtonsPanel->Visible() ? FNavButtonsPanel->Height() : 0);
  page->SetBounds(regions.page.left, regions.page.top, regions.page.Width(), regions.page.Height());
  // The anchors let the page follow later resizes of the wizard between layout passes.
  page->SetAnchors(akLeft | akTop | akRight | akBottom);
}

void TNaloWizard::RepaintRegions() {
  FSteps->Invalidate();
  FTitle->Invalidate();
}

void TNaloWizard::LayoutWizard(bool allPages) {
  // The guard stops recursion, since Realign and SetBounds can reach BoundsChanged and come back
  // here. It also skips layout while the constructor is still building the parts.
  if (inLayout_ || !FSteps || !FTitle || !FNavButtonsPanel) return;
  FlagScope guard(inLayout_);
  // Realign runs first so the aligned step list and button bar have their final sizes before the
  // regions are computed.
  Realign();
  const Size client = ClientSize();
  const WizardRegions regions = LayoutWizardRegions(client.cx, client.cy, FSteps->Visible() ? FSteps->Width() : 0, TitleHeight(),
                                                    FNavButtonsPanel->Visible() ? FNavButtonsPanel->Height() : 0);
  FTitle->SetBounds(regions.title.left, regions.title.top, regions.title.Width(), regions.title.Height());
  if (allPages) {
    // A full pass places every page. The normal pass places only the active page, because others
    // are placed by ShowPage when they appear.
    for (TNaloWizardPage* page : FPages) PlacePage(page);
  } else {
    PlacePage(FActivePage);
  }
  RepaintRegions();
  LayoutButtons();
}

void TNaloWizard::RefreshButtons() {
  // With no active page every button is hidden and disabled.
  const TNaloWizardButtonSet visible = FActivePage ? FActivePage->VisibleButtons() : 0;
  const TNaloWizardButtonSet enabled = FActivePage ? FActivePage->EnabledButtons() : 0;
  for (int kind = bkHelp; kind >= bkStart; --kind) {
    TNaloWizardCustomButton& b = FNavButtons[static_cast<size_t>(kind)]->Button();
    b.SetVisible(InButtonSet(visible, static_cast<TNaloWizardButtonKind>(kind)));
    b.SetEnabled(InButtonSet(enabled, static_cast<TNaloWizardButtonKind>(kind)));
  }
  // A negative result keeps whichever button is default now.
  const int defaultKind = DefaultButtonFor(visible, enabled);
  if (defaultKind >= 0) {
    FNavButtons[bkNext]->Button().SetDefault(defaultKind == bkNext);
    FNavButtons[bkFinish]->Button().SetDefault(defaultKind == bkFinish);
  }
  LayoutButtons();
}

void TNaloWizard::LayoutButtons() {
  // During construction, changes to the bar's bounds come here before all buttons exist. bkHelp is
  // made last, so its presence means all are ready.
  if (!FNavButtonsPanel || !FNavButtons[bkHelp]) return;
  std::array<NavButtonMetrics, kWizardButtonCount> metrics;
  for (int kind = bkStart; kind <= bkHelp; ++kind) {
    const TNaloWizardButton& b = *FNavButtons[static_cast<size_t>(kind)];
    metrics[static_cast<size_t>(kind)] = {b.Button().Visible(), b.Width(), b.Height(), b.FnMarginLeft, b.FnMarginRight};
  }
  const Size bar = FNavButtonsPanel->ClientSize();
  const NavButtonsLayout layout =
      LayoutNavButtons(bar.cx, bar.cy, FNavButtonsMarginRight, FNavButtonsSpace, FNavButtonsWithMargins, metrics);
  for (int kind = bkStart; kind <= bkHelp; ++kind) {
    // Buttons the layout did not place keep their old bounds.
    if (!layout.placed[static_cast<size_t>(kind)]) continue;
    TNaloWizardCustomButton& b = FNavButtons[static_cast<size_t>(kind)]->Button();
    const Point p = layout.position[static_cast<size_t>(kind)];
    b.SetBounds(p.x, p.y, b.Width(), b.Height());
    // The anchors keep the buttons at the bar's right edge when it resizes between layouts.
    b.SetAnchors(akTop | akRight);
  }
  FNavButtonsPanel->Invalidate();
}

void TNaloWizard::ButtonClick(TNaloWizardButtonKind kind) {
  if (kind < bkStart || kind > bkHelp) return;
  bool stop = false;
  // The plan says whether the event is raised and which page index follows, if any.
  const ButtonClickPlan plan = PlanButtonClick(kind, FPageIndex, PageCount());
  if (plan.raiseEvent) {
    // The handlers are indexed by kind, so their order must match bkStart..bkHelp.
    const std::function<void(TNaloWizard&, bool&)>* handlers[kWizardButtonCount] = {
        &OnButtonStartClick, &OnButtonBackClick, &OnButtonNextClick, &OnButtonFinishClick, &OnButtonCancelClick, &OnButtonHelpClick};
    // A handler may set stop, which cancels both the page change and the close below.
    if (*handlers[kind]) (*handlers[kind])(*this, stop);
    if (!stop && plan.targetIndex >= 0) SetPageIndex(plan.targetIndex);
  }
  // A closing modal result posts WM_CLOSE to the top-level window. Because it is posted, the close
  // happens after this click has returned.
  if (!stop && ModalResultCloses(FNavButtons[static_cast<size_t>(kind)]->ModalResult()) && HandleAllocated()) {
    ::PostMessageW(::GetAncestor(Handle(), GA_ROOT), WM_CLOSE, 0, 0);
  }
}

void TNaloWizard::SetBorderColor(TColor color) {
  if (!AssignIfChanged(FBorderColor, color)) return;
  RepaintRegions();
  FNavButtonsPanel->Invalidate();
}

void TNaloWizard::SetBorderWidth(int width) {
  // Negative widths throw, and no state changes.
  if (width < 0) throw NaloError(L"Invalid Border Width: " + std::to_wstring(width));
  // Every setting switches the lines, also of an unchanged width.
  FBorderWidth = width;
  const bool on = width > 0;
  // The flags are set directly, without their setters, so one repaint below covers all of them.
  FNavButtonsBorder = on;
  FSteps->Settings()->FShowBorder = on;
  FTitle->Settings()->FShowBorder = on;
  RepaintRegions();
  FNavButtonsPanel->Invalidate();
}

TNaloWizardStepsSettings& TNaloWizard::Steps() {
  // This throws when the steps control or its settings are missing, so the caller always gets a
  // valid reference.
  if (!FSteps || !FSteps->Settings()) throw NaloError(L"Steps setting object does not exists.");
  return *FSteps->Settings();
}

void TNaloWizard::SetSteps(const TNaloWizardStepsSettings* settings) {
  if (!settings || !FSteps || !FSteps->Settings()) throw NaloError(L"Steps setting object does not exists.");
  // The values are copied in, and the caller keeps ownership of its settings object.
  FSteps->Settings()->Assign(*settings);
}

TNaloWizardTitleSettings& TNaloWizard::Title() {
  if (!FTitle || !FTitle->Settings()) throw NaloError(L"Title setting object does not exists.");
  return *FTitle->Settings();
}

void TNaloWizard::SetTitle(const TNaloWizardTitleSettings* settings) {
  if (!settings || !FTitle || !FTitle->Settings()) throw NaloError(L"Title setting object does not exists.");
  // The values are copied in, and the caller keeps its settings object.
  FTitle->Settings()->Assign(*settings);
}

void TNaloWizard::SetButtonsWithMargins(bool value) {
  if (AssignIfChanged(FNavButtonsWithMargins, value)) LayoutWizard();
}

void TNaloWizard::SetButtonsMarginLeft(int value) {
  // Margin and spacing changes go through the full layout, which places the buttons last.
  if (AssignIfChanged(FNavButtonsMarginLeft, value)) LayoutWizard();
}

void TNaloWizard::SetButtonsMarginRight(int value) {
  if (AssignIfChanged(FNavButtonsMarginRight, value)) LayoutWizard();
}

void TNaloWizard::SetButtonsSpace(int value) {
  if (AssignIfChanged(FNavButtonsSpace, value)) LayoutWizard();
}

void TNaloWizard::SetButtonsBorder(bool value) {
  if (!AssignIfChanged(FNavButtonsBorder, value)) return;
  FNavButtonsPanel->Invalidate();
  FSteps->Invalidate();  // the step list's border turns along the bottom without it
}

int TNaloWizard::ButtonsHeight() const { return FNavButtonsPanel->Height(); }

void TNaloWizard::SetButtonsHeight(int value) {
  // Out-of-range or unchanged heights are ignored. Any other change relays out, because the page
  // area changes.
  if (!ButtonsHeightAllowed(value) || value == FNavButtonsPanel->Height()) return;
  FNavButtonsPanel->SetHeight(value);
  LayoutWizard();
}

void TNaloWizard::SetButtonsText(const std::wstring& text) {
  if (AssignIfChanged(FNavButtonsText, text)) FNavButtonsPanel->Invalidate();
}

TNaloWizardButton& TNaloWizard::Button(int kind) {
  // Out-of-range kinds, and kinds whose button is missing, throw.
  if (kind < bkStart || kind > bkHelp || !FNavButtons[static_cast<size_t>(kind)]) throw NaloError(L"Invalid Naviation Button");
  return *FNavButtons[static_cast<size_t>(kind)];
}

void TNaloWizard::ChangeScale(int numerator, int denominator) {
  // An unchanged scale or a zero denominator is skipped.
  if (numerator == denominator || denominator == 0) return;
  FNavButtonsMarginLeft = MulDivRound(FNavButtonsMarginLeft, numerator, denominator);
  FNavButtonsMarginRight = MulDivRound(FNavButtonsMarginRight, numerator, denominator);
  FNavButtonsSpace = MulDivRound(FNavButtonsSpace, numerator, denominator);
  // The button margins are scaled here. The base class scales the bounds, and then every page is
  // placed again, since each page's size depends on the new metrics.
  for (auto& b : FNavButtons) {
    b->FnMarginLeft = MulDivRound(b->FnMarginLeft, numerator, denominator);
    b->FnMarginRight = MulDivRound(b->FnMarginRight, numerator, denominator);
  }
  Panel::ChangeScale(numerator, denominator);
  LayoutWizard(true);
}

void TNaloWizard::BoundsChanged(const Rect& old) {
  Panel::BoundsChanged(old);
  // Only size changes lead to a relayout; moves do not.
  if (old.Width() == Width() && old.Height() == Height()) return;
  LayoutWizard();
  // Once loading has finished, the active page is also repainted at its new size.
  if (FIsLoaded && FActivePage) FActivePage->Invalidate();
}

}  // namespace nalo
