/*
 * Implements the info panel, its two captions and its list of caption/text strings. Each caption
 * and string is built with a callback into the panel, and its setters and its fonts' OnChange call
 * that callback, which invalidates the panel. Paint fills the background and the gradient strip,
 * and passes the models and a DC-backed measure to LayoutInfoPanel. It then draws the returned
 * text runs and keeps the layout and each part's paint info. MouseMove asks InfoPanelHintAt about
 * that kept layout and shows the resulting text in a popup created on first need.
 */
#include "controls/info_panel.h"

#include "controls/gradient.h"
#include "core/text.h"
#include "core/assign_changed.h"

namespace nalo {

namespace {

constexpr wchar_t kHintClassName[] = L"NaloInfoHint";
// Inner margin in pixels between the hint's border and its text; half of it is used at top and
// bottom.
constexpr int kHintPadding = 4;

// The hint window shows its own window text on the tooltip background.
LRESULT CALLBACK HintWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const PaintDc paint(hwnd);
      if (const HDC dc = paint.get()) {
        RECT r;
        ::GetClientRect(hwnd, &r);
        FillSolid(dc, FromRECT(r), kClInfoBk);
        const int length = ::GetWindowTextLengthW(hwnd);
        // One extra character makes room for the terminating null that GetWindowTextW writes; the
        // string is cut back to the text length afterwards.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        ::GetWindowTextW(hwnd, text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        // The font handle was stored in GWLP_USERDATA by MouseMove right after creation;
        // SelectedObject puts the DC's font back.
        const SelectedObject font(dc, reinterpret_cast<HFONT>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ColorToRGB(kClInfoText));
        ::InflateRect(&r, -kHintPadding, -kHintPadding / 2);
        ::DrawTextW(dc, text.c_str(), length, &r, DT_WORDBREAK | DT_NOPREFIX);
      }
      return 0;
    }
    case WM_NCHITTEST:
      // HTTRANSPARENT passes mouse hits to the window underneath, so the hint never takes the
      // mouse from the panel.
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      // Clicks on the hint do not activate it, so focus stays where it was.
      return MA_NOACTIVATE;
    default:
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Built once from the system's status-bar font; if the metrics query or the creation fails, the
// stock DEFAULT_GUI_FONT is used instead.
HFONT HintFont() {
  static UniqueGdiObject font = [] {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return UniqueGdiObject();
    return UniqueGdiObject(::CreateFontIndirectW(&ncm.lfStatusFont));
  }();
  return font ? static_cast<HFONT>(font.get()) : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

bool RegisterHintClass() {
  // Registered once per process; a class that already exists also counts as success.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &HintWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHintClassName;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// Measures with the panel's fonts in one device context; the DC's own font is back when
// the measure goes.
class DcMeasure : public InfoPanelMeasure {
 public:
  // Fonts are found by id, in the order Paint builds the list: 0 caption, 1 sub-caption, then each
  // item's caption and text font.
  DcMeasure(HDC dc, std::vector<const Font*> fonts) : dc_(dc), fonts_(std::move(fonts)), selection_(dc, nullptr) {}
  int TextWidth(int fontId, std::wstring_view text) const override {
    Select(fontId);
    SIZE s{0, 0};
    // Empty text measures 0 without a GDI call.
    if (!text.empty()) ::GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &s);
    return s.cx;
  }
  int TextHeight(int fontId) const override {
    Select(fontId);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc_, &tm);
    // At least 1, so a line height taken from here is never zero.
    return std::max(1, static_cast<int>(tm.tmHeight));
  }
  void Select(int fontId) const {
    // An unknown id leaves whatever font was selected last.
    if (const Font* font = FontOf(fontId)) selection_.Select(font->Handle());
  }
  const Font* FontOf(int fontId) const {
    // Negative ids or ids past the list give nullptr.
    return fontId >= 0 && static_cast<size_t>(fontId) < fonts_.size() ? fonts_[fontId] : nullptr;
  }

 private:
  HDC dc_;
  std::vector<const Font*> fonts_;
  mutable SelectedObject selection_;
};

// Colour and size are set before OnChange is hooked up, so this setup raises no change event.
void InitFont(Font& font, TColor color, int points, std::function<void()> changed) {
  font.SetColor(color);
  font.SetSize(points);
  font.OnChange = std::move(changed);
}

}  // namespace

// ---------------------------------------------------------------------------------------

TNaloInfoCaption::TNaloInfoCaption(std::function<void()> changed) : changed_(std::move(changed)) {
  // Font changes go to the same callback as the caption's own setters.
  InitFont(m_Font, kClWindowText, 8, [this] { Changed(); });
}

void TNaloInfoCaption::Assign(const TNaloInfoCaption& other) {
  m_sText = other.m_sText;
  m_nLeft = other.m_nLeft;
  m_nTop = other.m_nTop;
  m_Font.Assign(other.m_Font);
  // Fires once more after every field is copied; the font's Assign has already fired once through
  // OnChange.
  Changed();
}

void TNaloInfoCaption::SetText(const std::wstring& text) {
  if (AssignIfChanged(m_sText, text)) Changed();
}

void TNaloInfoCaption::SetLeft(int left) {
  if (AssignIfChanged(m_nLeft, left)) Changed();
}

void TNaloInfoCaption::SetTop(int top) {
  if (AssignIfChanged(m_nTop, top)) Changed();
}

void TNaloInfoCaption::SetWordWrap(bool wordWrap) {
  if (AssignIfChanged(m_fWordWrap, wordWrap)) Changed();
}

// ---------------------------------------------------------------------------------------

TNaloInfoString::TNaloInfoString(std::function<void()> changed, int number, int top)
    : m_sCaption(L"Caption" + std::to_wstring(number) + L":"),
      m_sText(L"Text" + std::to_wstring(number)),
      m_sName(L"naloInfoString" + std::to_wstring(number)),
      m_nTop(top),
      changed_(std::move(changed)) {
  // Defaults are both 8 points, slate for the caption and navy for the text; number n gives
  // "Captionn:", "Textn" and "naloInfoStringn".
  InitFont(m_CaptionFont, kClNaloSlate, 8, [this] { Changed(); });
  InitFont(m_TextFont, kClNaloNavy, 8, [this] { Changed(); });
}

void TNaloInfoString::Assign(const TNaloInfoString& other) {
  m_sCaption = other.m_sCaption;
  m_sText = other.m_sText;
  m_CaptionFont.Assign(other.m_CaptionFont);
  m_TextFont.Assign(other.m_TextFont);
  m_nTop = other.m_nTop;
  Changed();
}

void TNaloInfoString::SetCaption(const std::wstring& caption) {
  if (AssignIfChanged(m_sCaption, caption)) Changed();
}

void TNaloInfoString::SetText(const std::wstring& text) {
  if (AssignIfChanged(m_sText, text)) Changed();
}

void TNaloInfoString::SetTop(int top) {
  if (AssignIfChanged(m_nTop, top)) Changed();
}

void TNaloInfoString::SetOptions(TNaloInfoStringOptions options) {
  if (AssignIfChanged(m_eOptions, options)) Changed();
}

// ---------------------------------------------------------------------------------------

TNaloInfoStrings::TNaloInfoStrings(TNaloInfoPanel* panel) : m_panel(panel) {}

TNaloInfoString& TNaloInfoStrings::Add() {
  // The new item's 1-based number, used for its default texts and its top.
  const int number = Count() + 1;
  const int captionTop = m_panel->Caption().Top();
  // Items are spaced like the caption and sub-caption: with tops 10 and 32 the step is 22, so item
  // 3 gets top 10 + 2*22 = 54.
  const int step = m_panel->SubCaption().Top() - captionTop;
  // Every item's callback invalidates the panel.
  items_.push_back(std::make_unique<TNaloInfoString>([p = m_panel] { p->Changed(); }, number, captionTop + (number - 1) * step));
  m_panel->Changed();
  return *items_.back();
}

void TNaloInfoStrings::Clear() {
  // Destroys every item; references returned by Add are no longer valid afterwards.
  items_.clear();
  m_panel->Changed();
}

TNaloInfoString* TNaloInfoStrings::GetItem(int index) {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

const TNaloInfoString* TNaloInfoStrings::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

void TNaloInfoStrings::SetLeft(int left) {
  if (AssignIfChanged(m_nLeft, left)) m_panel->Changed();
}

TNaloInfoString* TNaloInfoStrings::Find(const std::wstring& name) {
  for (auto& item : items_) {
    // Returns the first match, so with duplicate names only the first is reachable.
    if (SameText(item->Name(), name)) return item.get();
  }
  return nullptr;
}

void TNaloInfoStrings::SetText(const std::wstring& name, const std::wstring& text) {
  if (TNaloInfoString* item = Find(name)) item->SetText(text);
}

void TNaloInfoStrings::SetTextAndColor(const std::wstring& name, const std::wstring& text, TColor color) {
  if (TNaloInfoString* item = Find(name)) {
    item->SetText(text);
    // The colour change reaches the panel through the text font's OnChange.
    item->TextFont().SetColor(color);
  }
}

void TNaloInfoStrings::SetCaption(const std::wstring& name, const std::wstring& caption) {
  if (TNaloInfoString* item = Find(name)) item->SetCaption(caption);
}

// ---------------------------------------------------------------------------------------

TNaloInfoPanel::TNaloInfoPanel(WinControl* parent)
    : GraphicControl(parent),
      m_Caption(std::make_unique<TNaloInfoCaption>([this] { Changed(); })),
      m_SubCaption(std::make_unique<TNaloInfoCaption>([this] { Changed(); })),
      m_Strings(std::make_unique<TNaloInfoStrings>(this)) {
  // Fields are set directly rather than through the setters; only the font calls notify.
  m_Caption->m_sText = L"naloInfoPanel";
  m_Caption->m_nLeft = 23;
  m_Caption->m_nTop = 10;
  m_Caption->m_Font.SetSize(10);
  m_SubCaption->m_sText = L"Version x";
  m_SubCaption->m_nLeft = 23;
  m_SubCaption->m_nTop = 32;
  m_SubCaption->m_Font.SetColor(kClNaloSlate);
  // Default size is 150×65.
  SetBounds(0, 0, 150, 65);
}

TNaloInfoPanel::~TNaloInfoPanel() { m_wndHint.reset(); }

void TNaloInfoPanel::SetColorFrom(TColor color) {
  if (AssignIfChanged(m_ColorFrom, color)) Changed();
}

void TNaloInfoPanel::SetColorTo(TColor color) {
  if (AssignIfChanged(m_ColorTo, color)) Changed();
}

void TNaloInfoPanel::SetGradientWidth(int width) {
  if (AssignIfChanged(m_nGradientWidth, width)) Changed();
}

void TNaloInfoPanel::SetGradientType(TGradientType type) {
  if (AssignIfChanged(m_GradientType, type)) Changed();
}

void TNaloInfoPanel::SetShowAdvancedHint(bool show) {
  // Setting the current value does nothing.
  if (!AssignIfChanged(m_fShowAdvHint, show)) return;
  if (show) {
    // Turning the standard hint off keeps two hints from showing at once.
    SetShowHint(false);
  } else {
    HideAdvancedHint();
  }
}

InfoCaptionModel TNaloInfoPanel::ModelOf(const TNaloInfoCaption& c) const {
  return {c.m_sText, c.m_nLeft, c.m_nTop, c.m_fWordWrap};
}

std::vector<InfoStringModel> TNaloInfoPanel::ItemModels() const {
  std::vector<InfoStringModel> models;
  for (int i = 0; i < m_Strings->Count(); ++i) {
    const TNaloInfoString* s = m_Strings->GetItem(i);
    models.push_back({s->m_sCaption, s->m_sText, s->m_nTop, s->m_eOptions});
  }
  return models;
}

void TNaloInfoPanel::Paint(HDC dc) {
  const int w = Width();
  const int h = Height();
  // The whole client area gets ColorTo first, then the gradient covers only the top rows. For
  // example, width 4 on a 65-pixel panel covers rows 0 to 3, and never more than the height.
  FillSolid(dc, {0, 0, w, h}, m_ColorTo);
  if (m_nGradientWidth > 0) {
    GradientFillRect(dc, {0, 0, w, std::min(h, m_nGradientWidth)}, m_ColorFrom, m_ColorTo, goHorizontal, m_GradientType);
  }

  // The order gives the ids DcMeasure uses: 0, 1, then 2 + 2i for item i's caption font and 3 + 2i
  // for its text font.
  std::vector<const Font*> fonts = {&m_Caption->m_Font, &m_SubCaption->m_Font};
  for (int i = 0; i < m_Strings->Count(); ++i) {
    fonts.push_back(&m_Strings->GetItem(i)->m_CaptionFont);
    fonts.push_back(&m_Strings->GetItem(i)->m_TextFont);
  }
  // DcMeasure is made after DcState, so its font selection is undone before the DC state is put
  // back.
  DcState state(dc);
  DcMeasure measure(dc, fonts);
  const std::vector<InfoStringModel> items = ItemModels();
  // Kept so that MouseMove can find hints in what was last painted.
  lastLayout_ = LayoutInfoPanel(w, h, ModelOf(*m_Caption), ModelOf(*m_SubCaption), m_Strings->Left(), items, measure);

  ::SetBkMode(dc, TRANSPARENT);
  for (const TextDraw& d : lastLayout_.draws) {
    const Font* font = measure.FontOf(d.fontId);
    // Runs whose font id is unknown are not drawn.
    if (!font) continue;
    measure.Select(d.fontId);
    ::SetTextColor(dc, ColorToRGB(font->Color()));
    ::TextOutW(dc, d.at.x, d.at.y, d.text.c_str(), static_cast<int>(d.text.size()));
  }
  ::SetBkMode(dc, OPAQUE);

  m_Caption->m_TextPaintInfo = lastLayout_.caption;
  m_SubCaption->m_TextPaintInfo = lastLayout_.subCaption;
  for (int i = 0; i < m_Strings->Count(); ++i) {
    TNaloInfoString* s = m_Strings->GetItem(i);
    // The layout must hold one caption and one text entry per item, as these lines index it by
    // item.
    s->m_CaptionPaintInfo = lastLayout_.itemCaptions[static_cast<size_t>(i)];
    s->m_TextPaintInfo = lastLayout_.itemTexts[static_cast<size_t>(i)];
  }
}

void TNaloInfoPanel::HideAdvancedHint() {
  // Any exception from destroying the window is swallowed, so hiding never throws.
  try {
    m_wndHint.reset();
  } catch (...) {
  }
  // With the text cleared, the next hint differs from m_sAdvHint and is rebuilt in full.
  m_sAdvHint.clear();
}

void TNaloInfoPanel::MouseMove(int x, int y, UINT keys) {
  GraphicControl::MouseMove(x, y, keys);
  // With advanced hints off, only the base handling runs.
  if (!m_fShowAdvHint) return;
  // Hit-tests against the layout from the last Paint, so the hint matches what is on screen.
  const auto hint = InfoPanelHintAt({x, y}, lastLayout_, ModelOf(*m_Caption), ModelOf(*m_SubCaption), ItemModels());
  if (!hint) {
    HideAdvancedHint();
    return;
  }
  // The hint's top-left corner is kInfoHintOffsetY below the pointer, in screen coordinates.
  const POINT at = ClientToScreenPoint(x, y + kInfoHintOffsetY);
  // A new text, or no window yet, needs creation or a resize; the same text only moves the window.
  if (*hint != m_sAdvHint || !m_wndHint) {
    if (!m_wndHint) {
      if (!RegisterHintClass()) return;
      HWND owner = nullptr;
      // Owned by the parent's top-level window; with no parent handle the popup has no owner.
      if (Parent() && Parent()->HandleAllocated()) owner = ::GetAncestor(Parent()->Handle(), GA_ROOT);
      m_wndHint.reset(::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kHintClassName, L"",
                                        WS_POPUP | WS_BORDER, 0, 0, 0, 0, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr));
      // If creation fails there is no hint, and the next mouse move tries again.
      if (!m_wndHint) return;
      ::SetWindowLongPtrW(m_wndHint.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(HintFont()));
    }
    m_sAdvHint = *hint;
    ::SetWindowTextW(m_wndHint.get(), m_sAdvHint.c_str());
    // Wraps the text to the widest allowed client width less the padding; DT_CALCRECT fills in the
    // needed height.
    RECT r{0, 0, kInfoHintMaxWidth - 2 * kHintPadding, 0};
    {
      const WindowDc dc(m_wndHint.get());
      const SelectedObject font(dc.get(), HintFont());
      ::DrawTextW(dc.get(), m_sAdvHint.c_str(), static_cast<int>(m_sAdvHint.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    // Padding goes back around the text, for example 100×16 becomes 108×20, and AdjustWindowRectEx
    // adds the border. The width is capped at kInfoHintMaxWidth.
    RECT frame{0, 0, r.right + 2 * kHintPadding, r.bottom + kHintPadding};
    ::AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    ::SetWindowPos(m_wndHint.get(), HWND_TOPMOST, at.x, at.y, std::min(kInfoHintMaxWidth, static_cast<int>(frame.right - frame.left)),
                   frame.bottom - frame.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(m_wndHint.get(), nullptr, TRUE);
  } else {
    ::SetWindowPos(m_wndHint.get(), nullptr, at.x, at.y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
  }
}

void TNaloInfoPanel::MouseLeave() {
  GraphicControl::MouseLeave();
  // A hint never outlives the mouse's stay on the panel.
  HideAdvancedHint();
}

void TNaloInfoPanel::ChangeScale(int numerator, int denominator) {
  // Same guard as Font::Scale: no change for equal factors or a zero denominator.
  if (numerator == denominator || denominator == 0) return;
  for (TNaloInfoCaption* c : {m_Caption.get(), m_SubCaption.get()}) {
    // Positions scale with the fonts: at 2/1 a left of 23 becomes 46 and a top of 10 becomes 20.
    c->m_nLeft = MulDivRound(c->m_nLeft, numerator, denominator);
    c->m_nTop = MulDivRound(c->m_nTop, numerator, denominator);
    c->m_Font.Scale(numerator, denominator);
  }
  for (int i = 0; i < m_Strings->Count(); ++i) {
    // Each item's top and both its fonts are scaled; the list's Left() is not changed here.
    TNaloInfoString* s = m_Strings->GetItem(i);
    s->m_nTop = MulDivRound(s->m_nTop, numerator, denominator);
    s->m_CaptionFont.Scale(numerator, denominator);
    s->m_TextFont.Scale(numerator, denominator);
  }
  GraphicControl::ChangeScale(numerator, denominator);
}

}  // namespace nalo
