#pragma once
// TNaloBevel: a painted frame or line set, window-less.
#include "controls/control.h"
#include "ui_logic/figures.h"

namespace nalo {

class TNaloBevel : public GraphicControl {
 public:
  explicit TNaloBevel(WinControl* parent);

  TNaloBevelShape Shape() const { return m_Shape; }
  void SetShape(TNaloBevelShape shape);
  int BevelWidth() const { return m_nBevelWidth; }
  // Only values above 0 are taken; others leave the width as it is.
  void SetBevelWidth(int width);
  // Line colour: Color.

  // Draws the designer's dotted frame for bsSpacer (off at run time).
  void SetDesigning(bool designing) { designing_ = designing; }

 protected:
  void Paint(HDC dc) override;

 private:
  TNaloBevelShape m_Shape = bsFrame;
  int m_nBevelWidth = 1;
  bool designing_ = false;
};

}  // namespace nalo
