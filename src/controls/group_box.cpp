/*
 * Paints the etched frame from half a text height down, so its top line runs through the middle of
 * the caption. The caption is then drawn opaque in the parent's colour over that line. DcState
 * gives the DC back its state on return.
 */
#include "controls/group_box.h"

#include "controls/graphics.h"
#include "platform/gdi_scope.h"

namespace nalo {

void GroupBox::Paint(HDC dc) {
  DcState state(dc);
  ::SelectObject(dc, GetFont().Handle());
  // An empty caption is measured as "M" so the frame still starts half a line down.
  const Size text = TextExtent(dc, Caption().empty() ? std::wstring(L"M") : Caption());
  RECT frame{0, text.cy / 2, Width(), Height()};
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (Caption().empty()) return;
  const COLORREF ground = ColorToRGB(Parent() ? Parent()->Color() : Color());
  ::SetBkColor(dc, ground);
  ::SetBkMode(dc, OPAQUE);
  ::SetTextColor(dc, ColorToRGB(GetFont().Color()));
  RECT caption{8, 0, 8 + text.cx + 4, text.cy};
  ::DrawTextW(dc, (L" " + Caption() + L" ").c_str(), -1, &caption, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  ::DrawTextW(dc, (L" " + Caption() + L" ").c_str(), -1, &caption, DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace nalo
