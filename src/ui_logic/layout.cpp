/*
 * Computes child rectangles for docking, anchoring and scaling. AlignRects shrinks a remaining
 * area as it docks each aligned item. AnchorRect moves or stretches a child by the change in its
 * parent's size, and ScaleRect scales bounds by a ratio through MulDivRound.
 */
#include "ui_logic/layout.h"

namespace nalo {

std::vector<Rect> AlignRects(Rect client, const std::vector<AlignItem>& items) {
  std::vector<Rect> result;
  result.reserve(items.size());
  // Starting from each item's own bounds keeps alNone items unchanged.
  for (const auto& item : items) result.push_back(item.bounds);
  Rect rest = client;
  auto place = [&](TAlign which) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].align != which) continue;
      const int h = std::max(0, items[i].bounds.Height());
      const int w = std::max(0, items[i].bounds.Width());
      Rect r = rest;
      switch (which) {
        case alTop:
          // Each docked item is clipped to the area left, so that area never inverts and later
          // items may get zero size. Example: client {0,0,200,100} with a 30-high top item and a
          // 20-high bottom item leaves {0,30,200,80} for alClient.
          r.bottom = std::min(rest.bottom, rest.top + h);
          rest.top = r.bottom;
          break;
        case alBottom:
          r.top = std::max(rest.top, rest.bottom - h);
          rest.bottom = r.top;
          break;
        case alLeft:
          r.right = std::min(rest.right, rest.left + w);
          rest.left = r.right;
          break;
        case alRight:
          r.left = std::max(rest.left, rest.right - w);
          rest.right = r.left;
          break;
        default:
          break;
      }
      result[i] = r;
    }
  };
  place(alTop);
  place(alBottom);
  place(alLeft);
  place(alRight);
  for (size_t i = 0; i < items.size(); ++i) {
    // Every alClient item gets the same remaining area.
    if (items[i].align == alClient) result[i] = rest;
  }
  return result;
}

Rect AnchorRect(Rect origin, Size originParent, Size parent, TAnchors anchors) {
  Rect r = origin;
  const int dx = parent.cx - originParent.cx;
  const int dy = parent.cy - originParent.cy;
  // Example: the parent grows from 300 to 400 wide. With akLeft | akRight a right edge at 290
  // moves to 390; with akRight alone both edges move by 100.
  if (anchors & akRight) {
    if (anchors & akLeft) {
      r.right += dx;
    } else {
      r.left += dx;
      r.right += dx;
    }
  }
  if (anchors & akBottom) {
    if (anchors & akTop) {
      r.bottom += dy;
    } else {
      r.top += dy;
      r.bottom += dy;
    }
  }
  // A parent shrinking by more than a stretched child's size would invert the child, so its size
  // stays at zero instead.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

Rect ScaleRect(Rect r, int numerator, int denominator) {
  const int left = MulDivRound(r.left, numerator, denominator);
  const int top = MulDivRound(r.top, numerator, denominator);
  // Origin and size are scaled separately, so right is the scaled left plus the scaled width. Left
  // 1 and width 3 at 3/2 give left 2 and width 5 (right 7), not the 6 that scaling right 4 would
  // give.
  return RectOf(left, top, MulDivRound(r.Width(), numerator, denominator), MulDivRound(r.Height(), numerator, denominator));
}

}  // namespace nalo
