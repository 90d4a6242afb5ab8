/*
 * Paints Panel backgrounds and hands colours to system-control windows. Each setter invalidates
 * only when its value really changes. SystemControl keeps one solid brush and rebuilds it only
 * when the resolved colour changes.
 */
#include "controls/panel.h"
#include "core/assign_changed.h"

namespace nalo {

void Panel::SetParentBackground(bool value) {
  if (AssignIfChanged(parentBackground_, value)) Invalidate();
}

void Panel::PaintBackground(HDC dc) {
  const TColor color = (parentBackground_ && Parent()) ? Parent()->Color() : Color();
  FillSolid(dc, ClientRect(), color);
}

void Panel::BoundsChanged(const Rect& old) {
  WinControl::BoundsChanged(old);
  if (OnResize && (old.Width() != Width() || old.Height() != Height())) OnResize(*this);
}

void SystemControl::SetParentColor(bool value) {
  if (AssignIfChanged(parentColor_, value)) Invalidate();
}

void SystemControl::ColorChanged() {
  // Setting an own colour switches off the parent's colour, so the new colour shows.
  parentColor_ = false;
  Invalidate();
}

HBRUSH SystemControl::ControlColor(HDC dc) {
  const TColor color = (parentColor_ && Parent()) ? Parent()->Color() : Color();
  const COLORREF rgb = ColorToRGB(color);
  // With an unchanged colour the cached brush is reused, so repeated colour requests make no new
  // GDI objects.
  if (!brush_ || brushColor_ != rgb) {
    brush_.reset(::CreateSolidBrush(rgb));
    brushColor_ = rgb;
  }
  ::SetBkColor(dc, rgb);
  ::SetTextColor(dc, ColorToRGB(GetFont().Color()));
  return static_cast<HBRUSH>(brush_.get());
}

}  // namespace nalo
