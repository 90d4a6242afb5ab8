/*
 * Paints TNaloBevel. The spacer shape draws only a dotted XOR frame, and only in design mode.
 * Every other shape draws the frames and lines that BevelFiguresFor computes from the shape, bevel
 * width and size, with a one-pixel solid pen in the control's colour and no fill. Setters repaint
 * only when the value really changes.
 */
#include "controls/bevel.h"
#include "core/assign_changed.h"
#include "ui_logic/palette.h"

namespace nalo {

TNaloBevel::TNaloBevel(WinControl* parent) : GraphicControl(parent) {
  SetColor(kClBtnShadow);
  SetBounds(0, 0, 50, 50);
}

void TNaloBevel::SetShape(TNaloBevelShape shape) {
  if (AssignIfChanged(m_Shape, shape)) Invalidate();
}

void TNaloBevel::SetBevelWidth(int width) {
  // Widths of 0 or below are dropped, so m_nBevelWidth, which starts at 1, stays positive.
  if (width <= 0 || !AssignIfChanged(m_nBevelWidth, width)) return;
  Invalidate();
}

void TNaloBevel::Paint(HDC dc) {
  if (m_Shape == bsSpacer) {
    if (!designing_) return;
    ScopedGdiSelection pen(dc, ::CreatePen(PS_DOT, 1, ColorToRGB(kClBevelDot)));
    ScopedGdiSelection brush(dc, ::GetStockObject(NULL_BRUSH));
    // XOR drawing keeps the dotted frame visible on any background.
    const int oldRop = ::SetROP2(dc, R2_XORPEN);
    ::Rectangle(dc, 0, 0, Width(), Height());
    ::SetROP2(dc, oldRop);
    return;
  }
  // The hollow brush makes ::Rectangle draw outlines only, leaving the parent's pixels inside.
  const BevelFigures figures = BevelFiguresFor(m_Shape, m_nBevelWidth, Width(), Height());
  ScopedGdiSelection pen(dc, CreatePenFor(Pen{Color(), 1, psSolid}));
  ScopedGdiSelection brush(dc, ::GetStockObject(NULL_BRUSH));
  for (const Rect& r : figures.frames) ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  for (const Line& l : figures.lines) {
    ::MoveToEx(dc, l.from.x, l.from.y, nullptr);
    ::LineTo(dc, l.to.x, l.to.y);
  }
}

}  // namespace nalo
