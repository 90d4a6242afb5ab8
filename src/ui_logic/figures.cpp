/*
 * Turns bevel, shape and button settings into plain geometry: frames and lines for a bevel, an
 * outline rectangle with a corner size for a shape, and the picture rectangle, caption area and
 * caption alignment for a button. Every function is a pure calculation on its arguments, with no
 * shared state. CaptionSpaceBeside works out the caption area from a picture rectangle such as
 * PlacePicture returns.
 */
#include "ui_logic/figures.h"

namespace nalo {

BevelFigures BevelFiguresFor(TNaloBevelShape shape, int bevelWidth, int width, int height) {
  BevelFigures f;
  // A control of zero or negative size gets no figures at all.
  if (width <= 0 || height <= 0) return f;
  // Line counts are capped by the control's extent, so a huge bevelWidth adds at most height (or
  // width) lines, and a negative one adds none.
  const int horizontalCount = std::min(bevelWidth, height);
  const int verticalCount = std::min(bevelWidth, width);
  auto topLines = [&] {
    for (int k = 0; k < horizontalCount; ++k) f.lines.push_back({{0, k}, {width, k}});
  };
  auto bottomLines = [&] {
    // The k-th bottom line sits at height - k - 1 because bottom is exclusive, so a height of 20
    // gives rows 19, 18 and so on.
    for (int k = 0; k < horizontalCount; ++k) f.lines.push_back({{0, height - k - 1}, {width, height - k - 1}});
  };
  auto leftLines = [&] {
    for (int k = 0; k < verticalCount; ++k) f.lines.push_back({{k, 0}, {k, height}});
  };
  auto rightLines = [&] {
    for (int k = 0; k < verticalCount; ++k) f.lines.push_back({{width - k - 1, 0}, {width - k - 1, height}});
  };
  switch (shape) {
    case bsBox:
      // Each frame is inset by one pixel per side. The loop stops at bevelWidth or once the next
      // frame would be empty: width 10, height 4 and bevelWidth 5 give {0,0,10,4} and {1,1,9,3},
      // then stop at k = 2 since 4 - 4 = 0.
      for (int k = 0; k < bevelWidth && width - 2 * k > 0 && height - 2 * k > 0; ++k) {
        f.frames.push_back({k, k, width - k, height - k});
      }
      break;
    case bsFrame:
      f.frames.push_back({0, 0, width, height});
      break;
    case bsTopLine: topLines(); break;
    case bsBottomLine: bottomLines(); break;
    case bsLeftLine: leftLines(); break;
    case bsRightLine: rightLines(); break;
    case bsLeftRight: leftLines(); rightLines(); break;
    case bsTopBottom: topLines(); bottomLines(); break;
    // A spacer draws nothing, and a shape value outside the enumeration matches no case and also
    // gives no figures.
    case bsSpacer: break;
  }
  return f;
}

ShapeOutline ShapeOutlineFor(TShapeType shape, int width, int height, int penWidth, int roundRectRadius) {
  // A negative pen width counts as no pen.
  penWidth = std::max(0, penWidth);
  // The outline is inset by half the pen so the stroke centred on it stays inside: width 100 with
  // pen 3 gives x 1 and w 98. With pen 0 the two adjustments cancel and w equals width.
  int x = penWidth / 2;
  int y = x;
  int w = width - penWidth + 1;
  int h = height - penWidth + 1;
  if (penWidth == 0) {
    --w;
    --h;
  }
  w = std::max(0, w);
  h = std::max(0, h);
  const int s = std::min(w, h);
  // The square kinds centre an s x s square in the inset area: w 100 and h 60 shift x by 20 and
  // give a 60 x 60 square.
  if (shape == stSquare || shape == stRoundSquare || shape == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = s;
    h = s;
  }
  ShapeOutline o;
  o.rect = RectOf(x, y, w, h);
  if (shape == stRoundRect || shape == stRoundSquare) {
    // Without a radius the corner is a quarter of the shorter side. Otherwise it is the diameter
    // 2r + 1 with r capped at 65536, so radius 5 gives 11.
    o.cornerSize = roundRectRadius < 1 ? s / 4 : 2 * std::min(roundRectRadius, 1 << 16) + 1;
  }
  return o;
}

Rect PlacePicture(Rect r, Size pic, TNaloButtonLayout layout, int margin) {
  const Rect in{r.left + margin, r.top + margin, r.right - margin, r.bottom - margin};
  // This is the centred position. A picture larger than the inset area gets a negative offset here
  // and overhangs on both sides.
  const int cx = in.left + (in.Width() - pic.cx) / 2;
  const int cy = in.top + (in.Height() - pic.cy) / 2;
  int x = cx;
  int y = cy;
  switch (layout) {
    case blCenter: break;
    // Example: r {0,0,100,40}, margin 4 and a 16 x 16 picture give the inset {4,4,96,36}, centre x
    // 42, x 4 for blLeft and x 80 for blRight.
    case blLeft: x = in.left; break;
    case blRight: x = in.right - pic.cx; break;
    case blTop: y = in.top; break;
    case blBottom: y = in.bottom - pic.cy; break;
    case blTopLeft: x = in.left; y = in.top; break;
    case blTopRight: x = in.right - pic.cx; y = in.top; break;
    case blBottomLeft: x = in.left; y = in.bottom - pic.cy; break;
    case blBottomRight: x = in.right - pic.cx; y = in.bottom - pic.cy; break;
  }
  return RectOf(x, y, pic.cx, pic.cy);
}

bool CaptionBesidePicture(TNaloButtonLayout layout) {
  // blCenter, blTopRight, blBottomRight and blBottomLeft give false.
  return layout == blLeft || layout == blTopLeft || layout == blTop || layout == blRight || layout == blBottom;
}

Rect CaptionSpaceBeside(Rect r, Rect pic, TNaloButtonLayout layout, int margin) {
  switch (layout) {
    case blLeft: return {pic.right, r.top, r.right, r.bottom};
    // Only blTopLeft insets the caption area by the margin. The other sides abut the picture edge
    // directly and use r's full extent across.
    case blTopLeft: return {pic.right + margin, r.top + margin, r.right - margin, r.bottom - margin};
    case blTop: return {r.left, pic.bottom, r.right, r.bottom};
    case blRight: return {r.left, r.top, pic.left, r.bottom};
    case blBottom: return {r.left, r.top, r.right, pic.top};
    // Layouts without a caption beside the picture get all of r.
    default: return r;
  }
}

HAlign CaptionHAlign(TNaloButtonLayout layout) {
  switch (layout) {
    // Horizontal alignment follows the left or right part of the layout's name, and the vertical
    // alignment below follows its top or bottom part.
    case blLeft: case blTopLeft: case blBottomLeft: return HAlign::kLeft;
    case blRight: case blTopRight: case blBottomRight: return HAlign::kRight;
    default: return HAlign::kCenter;
  }
}

VAlign CaptionVAlign(TNaloButtonLayout layout) {
  switch (layout) {
    case blTop: case blTopLeft: case blTopRight: return VAlign::kTop;
    case blBottom: case blBottomLeft: case blBottomRight: return VAlign::kBottom;
    default: return VAlign::kCenter;
  }
}

}  // namespace nalo
