#include "controls/panel.h"

namespace nalo {

void Panel::SetParentBackground(bool value) {
  if (value == parentBackground_) return;
  parentBackground_ = value;
  Invalidate();
}

void Panel::PaintBackground(HDC dc) {
  const TColor color = (parentBackground_ && Parent()) ? Parent()->Color() : Color();
  FillSolid(dc, ClientRect(), color);
}

void Panel::BoundsChanged(const Rect& old) {
  WinControl::BoundsChanged(old);
  if (OnResize && (old.Width() != Width() || old.Height() != Height())) OnResize(*this);
}

}  // namespace nalo
