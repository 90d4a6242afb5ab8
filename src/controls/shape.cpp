/*
 * Paints TNaloShape. Each setter repaints only when its value really changes. Paint gets the fill
 * rectangle and corner size from ShapeOutlineFor. It fills that area first, clipped to an elliptic
 * or rounded region for curved shapes, then strokes the outline over it with a hollow brush. The
 * fill is either the solid Color or a linear gradient from Color to the gradient colour.
 */
#include "controls/shape.h"

#include "controls/gradient.h"
#include "core/assign_changed.h"

namespace nalo {

TNaloShape::TNaloShape(WinControl* parent) : GraphicControl(parent) {
  SetColor(kClWhite);
  // The defaults are a white 65x65 shape.
  SetBounds(0, 0, 65, 65);
}

void TNaloShape::SetPen(const nalo::Pen& pen) {
  if (AssignIfChanged(m_pen, pen)) Invalidate();
}

void TNaloShape::SetShape(TShapeType shape) {
  if (AssignIfChanged(m_shape, shape)) Invalidate();
}

void TNaloShape::SetGradient(bool gradient) {
  if (AssignIfChanged(m_fGradient, gradient)) Invalidate();
}

void TNaloShape::SetColorGradient(TColor color) {
  if (AssignIfChanged(m_clGradient, color)) Invalidate();
}

void TNaloShape::SetGradientOrientation(TGradientOrientation orientation) {
  if (AssignIfChanged(m_GradientOrientation, orientation)) Invalidate();
}

void TNaloShape::SetRoundRectRadius(int radius) {
  if (AssignIfChanged(m_nRoundRectRadius, radius)) Invalidate();
}

void TNaloShape::FillInside(HDC dc, const Rect& r) {
  if (m_fGradient) {
    // goVertical means colours from top to bottom here, the gradient routine's goHorizontal.
    const TGradientOrientation swapped = m_GradientOrientation == goVertical ? goHorizontal : goVertical;
    GradientFillRect(dc, r, Color(), m_clGradient, swapped, gtLinear);
  } else {
    FillSolid(dc, r, Color());
  }
}

void TNaloShape::Paint(HDC dc) {
  // A clear pen or a negative width gives 0, so the outline pass below is skipped and only the
  // fill is painted.
  const int penWidth = (m_pen.style == psClear) ? 0 : std::max(0, m_pen.width);
  // Both the fill and the outline use this one rectangle, so they stay aligned for every shape
  // type.
  const ShapeOutline o = ShapeOutlineFor(m_shape, Width(), Height(), penWidth, m_nRoundRectRadius);
  const Rect& r = o.rect;
  if (r.IsEmpty()) return;
  // The fill reaches the outline's inner edge; the outline is drawn on top.
  switch (m_shape) {
    case stRectangle:
    case stSquare:
      FillInside(dc, r);
      break;
    case stRoundRect:
    case stRoundSquare:
    case stEllipse:
    case stCircle: {
      DcState state(dc);
      // The regions get one extra pixel to the right and below because regions exclude those
      // edges. The fill then reaches the same pixels that Ellipse or RoundRect on r cover.
      UniqueGdiObject region(m_shape == stEllipse || m_shape == stCircle
                                 ? ::CreateEllipticRgn(r.left, r.top, r.right + 1, r.bottom + 1)
                                 : ::CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, o.cornerSize, o.cornerSize));
      if (region) {
        // Regions are in device units: move the shape's region to where the DC draws it.
        POINT origin{0, 0};
        ::LPtoDP(dc, &origin, 1);
        ::OffsetRgn(static_cast<HRGN>(region.get()), origin.x, origin.y);
        ::ExtSelectClipRgn(dc, static_cast<HRGN>(region.get()), RGN_AND);
      }
      // If the region could not be made, the fill runs unclipped over the whole rectangle.
      FillInside(dc, r);
      break;
    }
  }
  if (penWidth == 0) return;
  ScopedGdiSelection pen(dc, CreatePenFor(m_pen));
  // The null brush keeps Rectangle, RoundRect and Ellipse from painting over the fill just drawn.
  ScopedGdiSelection brush(dc, ::GetStockObject(NULL_BRUSH));
  switch (m_shape) {
    case stRectangle:
    case stSquare:
      ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
      break;
    case stRoundRect:
    case stRoundSquare:
      ::RoundRect(dc, r.left, r.top, r.right, r.bottom, o.cornerSize, o.cornerSize);
      break;
    case stEllipse:
    case stCircle:
      ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
      break;
  }
}

}  // namespace nalo
