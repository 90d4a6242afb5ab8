#pragma once
// Geometry of the painted bevel, shape and button: what lines, frames and places the
// Windows layer then draws.
#include <vector>

#include "ui_logic/geometry.h"

namespace nalo {

enum TNaloBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer, bsLeftRight, bsTopBottom };

struct Line {
  Point from;
  Point to;  // exclusive end, as LineTo draws
  friend bool operator==(const Line&, const Line&) = default;
};

struct BevelFigures {
  std::vector<Rect> frames;  // drawn as outlines with a hollow brush
  std::vector<Line> lines;
};

// The frames and lines of a bevel of size width x height. Nested figures stop where the
// control ends, so any bevel width paints in bounded time.
BevelFigures BevelFiguresFor(TNaloBevelShape shape, int bevelWidth, int width, int height);

// The toolkit's shape kinds.
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

struct ShapeOutline {
  Rect rect;          // outline rectangle (pen inset by half its width; squares and circles centred)
  int cornerSize = 0; // corner ellipse of the rounded kinds
};

// penWidth 0 means no outline (a clear pen).
ShapeOutline ShapeOutlineFor(TShapeType shape, int width, int height, int penWidth, int roundRectRadius);

enum TNaloButtonLayout { blCenter, blLeft, blTopLeft, blTop, blTopRight, blRight, blBottomRight, blBottom, blBottomLeft };

// Where a picture of the given size goes inside content rectangle r, inset by margin.
Rect PlacePicture(Rect r, Size picture, TNaloButtonLayout layout, int margin);

// Whether the caption is drawn beside a picture for this layout, and the space it gets.
bool CaptionBesidePicture(TNaloButtonLayout layout);
Rect CaptionSpaceBeside(Rect r, Rect picture, TNaloButtonLayout layout, int margin);

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };
// Alignment of a caption drawn without a picture, as the layout's name says.
HAlign CaptionHAlign(TNaloButtonLayout layout);
VAlign CaptionVAlign(TNaloButtonLayout layout);

// Smooth hot tracking: the weight of the hot colour at a dimming step 0..4, in per cent.
constexpr int kDimmingSteps = 4;
constexpr int DimmingPercent(int step) { return step * 100 / kDimmingSteps; }

}  // namespace nalo
