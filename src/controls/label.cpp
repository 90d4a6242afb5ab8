/*
 * Paints a label's caption. DrawFlags turns the alignment, wrap, vertical-centre and ellipsis
 * settings into DrawTextW flags, and Paint uses them directly. The one exception is word wrap
 * combined with an ellipsis, where Paint lays out lines itself. Each setter invalidates only when
 * the value actually changes.
 */
#include "controls/label.h"

#include "ui_logic/info_panel_layout.h"
#include "core/assign_changed.h"

namespace nalo {

Label::Label(WinControl* parent) : GraphicControl(parent) { SetBounds(0, 0, 65, 13); }

void Label::SetWordWrap(bool value) {
  if (AssignIfChanged(wordWrap_, value)) Invalidate();
}

void Label::SetEllipsis(nalo::Ellipsis value) {
  if (AssignIfChanged(ellipsis_, value)) Invalidate();
}

void Label::SetTransparent(bool value) {
  if (AssignIfChanged(transparent_, value)) Invalidate();
}

void Label::SetAlignment(UINT value) {
  if (AssignIfChanged(alignment_, value)) Invalidate();
}

void Label::SetVerticalCenter(bool value) {
  if (AssignIfChanged(verticalCenter_, value)) Invalidate();
}

UINT Label::DrawFlags() const {
  UINT flags = alignment_ | DT_NOCLIP;
  flags |= wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  // DT_VCENTER only works with DT_SINGLELINE, so it is dropped when wrapping.
  if (!wordWrap_ && verticalCenter_) flags |= DT_VCENTER;
  switch (ellipsis_) {
    case nalo::Ellipsis::kNone: break;
    case nalo::Ellipsis::kEnd: flags |= DT_END_ELLIPSIS; break;
    case nalo::Ellipsis::kWord: flags |= DT_WORD_ELLIPSIS; break;
    case nalo::Ellipsis::kPath: flags |= DT_PATH_ELLIPSIS; break;
  }
  // DrawTextW only cuts text with an ellipsis when clipping is on.
  if (ellipsis_ != nalo::Ellipsis::kNone) flags &= ~static_cast<UINT>(DT_NOCLIP);
  return flags;
}

void Label::Paint(HDC dc) {
  if (!transparent_) FillSolid(dc, ClientRect(), Color());
  ::SetBkMode(dc, TRANSPARENT);
  const SelectedObject font(dc, GetFont().Handle());
  ::SetTextColor(dc, Enabled() ? ColorToRGB(GetFont().Color()) : ::GetSysColor(COLOR_GRAYTEXT));
  RECT r = ToRECT(ClientRect());
  std::wstring text = Caption();
  if (!wordWrap_ || ellipsis_ == nalo::Ellipsis::kNone) {
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DrawFlags());
    return;
  }
  // Word-wrapped with an ellipsis: whole lines while they fit, the rest of the text cut
  // into the last one.
  const MeasureText measure = [dc](std::wstring_view t) {
    SIZE size{0, 0};
    if (!t.empty()) ::GetTextExtentPoint32W(dc, t.data(), static_cast<int>(t.size()), &size);
    return static_cast<int>(size.cx);
  };
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  const int lineHeight = std::max<int>(1, tm.tmHeight);
  int y = 0;
  while (!text.empty()) {
    auto [line, rest] = SplitFittingLine(text, 0, Width(), measure);
    // When another line would not fit below this one, the rest of the text is joined on and
    // shortened with an ellipsis. With a line height of 13 and a height of 30, the line at y = 13
    // is the last (13 + 26 > 30).
    if (!rest.empty() && y + 2 * lineHeight > Height()) {
      line = ShortenWithEllipsis(line + rest, Width(), measure);
      rest.clear();
    }
    RECT lr{0, y, Width(), y + lineHeight};
    ::DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &lr, (alignment_ & (DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_NOPREFIX);
    y += lineHeight;
    text = std::move(rest);
  }
}

}  // namespace nalo
