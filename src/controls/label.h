#pragma once
// A window-less text label: one line or word-wrapped, cut with an ellipsis at its end or
// in the middle of a path, on its own colour or transparent.
#include "controls/control.h"

namespace nalo {

enum class Ellipsis { kNone, kEnd, kWord, kPath };

class Label : public GraphicControl {
 public:
  explicit Label(WinControl* parent);

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  nalo::Ellipsis EllipsisMode() const { return ellipsis_; }
  void SetEllipsis(nalo::Ellipsis value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  // Horizontal alignment: DT_LEFT, DT_CENTER or DT_RIGHT.
  UINT Alignment() const { return alignment_; }
  void SetAlignment(UINT value);
  bool VerticalCenter() const { return verticalCenter_; }
  void SetVerticalCenter(bool value);

  // DrawText flags the label paints with.
  UINT DrawFlags() const;

 protected:
  void Paint(HDC dc) override;

 private:
  bool wordWrap_ = false;
  nalo::Ellipsis ellipsis_ = nalo::Ellipsis::kNone;
  bool transparent_ = true;
  UINT alignment_ = DT_LEFT;
  bool verticalCenter_ = false;
};

}  // namespace nalo
