#pragma once
// Alignment and anchoring of child controls inside their parent's client area.
#include <vector>

#include "ui_logic/geometry.h"

namespace nalo {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
constexpr TAnchors kDefaultAnchors = akLeft | akTop;

struct AlignItem {
  TAlign align = alNone;
  Rect bounds;  // current bounds; only the height (top/bottom) or width (left/right) counts
};

// Places aligned items the way a form does: first every alTop item (in list order) along
// the top, then alBottom from the bottom up, alLeft, alRight, and alClient fills what is
// left. Items with alNone keep their bounds. Sizes never go below 0.
std::vector<Rect> AlignRects(Rect client, const std::vector<AlignItem>& items);

// Bounds of an unaligned child after its parent's client area changed from `originParent`
// to `parent`, given the bounds it had at `originParent`: anchored on both sides it
// stretches, anchored only at the far side it moves, otherwise it stays.
Rect AnchorRect(Rect origin, Size originParent, Size parent, TAnchors anchors);

// A rectangle scaled by numerator / denominator (MulDivRound on its origin and size).
Rect ScaleRect(Rect r, int numerator, int denominator);

}  // namespace nalo
