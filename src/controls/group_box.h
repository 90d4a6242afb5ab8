#pragma once
// A window-less group frame: an etched rectangle with its caption set into the top line,
// painted on the parent's colour. The controls inside it are its parent's children.
#include "controls/control.h"

namespace nalo {

class GroupBox : public GraphicControl {
 public:
  explicit GroupBox(WinControl* parent) : GraphicControl(parent) {}

 protected:
  void Paint(HDC dc) override;
};

}  // namespace nalo
