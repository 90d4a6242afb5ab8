#include "controls/label.h"

namespace nalo {

Label::Label(WinControl* parent) : GraphicControl(parent) { SetBounds(0, 0, 65, 13); }

void Label::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  Invalidate();
}

void Label::SetEllipsis(nalo::Ellipsis value) {
  if (value == ellipsis_) return;
  ellipsis_ = value;
  Invalidate();
}

void Label::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void Label::SetAlignment(UINT value) {
  if (value == alignment_) return;
  alignment_ = value;
  Invalidate();
}

void Label::SetVerticalCenter(bool value) {
  if (value == verticalCenter_) return;
  verticalCenter_ = value;
  Invalidate();
}

UINT Label::DrawFlags() const {
  UINT flags = alignment_ | DT_NOCLIP;
  flags |= wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  if (!wordWrap_ && verticalCenter_) flags |= DT_VCENTER;
  switch (ellipsis_) {
    case nalo::Ellipsis::kNone: break;
    case nalo::Ellipsis::kEnd: flags |= DT_END_ELLIPSIS; break;
    case nalo::Ellipsis::kWord: flags |= DT_WORD_ELLIPSIS; break;
    case nalo::Ellipsis::kPath: flags |= DT_PATH_ELLIPSIS; break;
  }
  if (ellipsis_ != nalo::Ellipsis::kNone) flags &= ~static_cast<UINT>(DT_NOCLIP);
  return flags;
}

void Label::Paint(HDC dc) {
  if (!transparent_) FillSolid(dc, ClientRect(), Color());
  ::SetBkMode(dc, TRANSPARENT);
  ::SelectObject(dc, GetFont().Handle());
  ::SetTextColor(dc, Enabled() ? ColorToRGB(GetFont().Color()) : ::GetSysColor(COLOR_GRAYTEXT));
  RECT r = ToRECT(ClientRect());
  std::wstring text = Caption();
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DrawFlags());
}

}  // namespace nalo
