/*
 * Declares TNaloShape, a window-less control that draws a rectangle, square, rounded rectangle or
 * square, ellipse or circle. It draws with a pen and fills with its Color or a two-colour
 * gradient. Every property setter repaints only when the value changes, and Paint uses the private
 * FillInside for the interior.
 */
#pragma once
// TNaloShape: a shape with an optional two-colour gradient fill, window-less.
#include "controls/control.h"
#include "ui_logic/figures.h"
#include "ui_logic/gradient_bands.h"
#include "ui_logic/palette.h"

namespace nalo {

class TNaloShape : public GraphicControl {
 public:
  explicit TNaloShape(WinControl* parent);

  const nalo::Pen& GetPen() const { return m_pen; }
  void SetPen(const nalo::Pen& pen);
  TShapeType Shape() const { return m_shape; }
  void SetShape(TShapeType shape);
  bool Gradient() const { return m_fGradient; }
  void SetGradient(bool gradient);
  TColor ColorGradient() const { return m_clGradient; }
  void SetColorGradient(TColor color);
  TGradientOrientation GradientOrientation() const { return m_GradientOrientation; }
  void SetGradientOrientation(TGradientOrientation orientation);
  int RoundRectRadius() const { return m_nRoundRectRadius; }
  void SetRoundRectRadius(int radius);
  // Fill colour: Color.

 protected:
  void Paint(HDC dc) override;

 private:
  void FillInside(HDC dc, const Rect& r);

  nalo::Pen m_pen;
  TShapeType m_shape = stRectangle;
  bool m_fGradient = false;
  // This is the second gradient colour, used only while m_fGradient is set.
  TColor m_clGradient = kClMedGray;
  TGradientOrientation m_GradientOrientation = goVertical;
  int m_nRoundRectRadius = 0;
};

}  // namespace nalo
