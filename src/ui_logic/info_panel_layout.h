#pragma once
// Text fitting and layout of the info panel, independent of any device: the Windows
// control measures with its fonts and draws what this returns.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui_logic/geometry.h"

namespace nalo {

// Width in pixels of a text in one font.
using MeasureText = std::function<int(std::wstring_view)>;

// The text itself when it fits into width; otherwise the text cut from its end (three
// characters at a time, never splitting a surrogate pair) followed by "...", or empty when
// nothing fits.
std::wstring ShortenWithEllipsis(const std::wstring& text, int width, const MeasureText& measure);

// Splits off the first line of text that fits between left and right, moving whole words
// (from the last blank or tab on; a single word loses characters) to the remainder.
// Leading blanks are dropped. When not even one character fits, the line takes the first
// character, so that a caller splitting line after line always gets on.
std::pair<std::wstring, std::wstring> SplitFittingLine(std::wstring_view text, int left, int right, const MeasureText& measure);

enum TNaloInfoStringOption : unsigned { isoShowCaption = 1, isoShowText = 2 };
using TNaloInfoStringOptions = unsigned;

struct TNaloInfoStringPaintInfo {
  Rect rc;                   // where the text was drawn; empty when it was not drawn
  bool abbreviated = false;  // the text was cut
};

// Fonts the layout measures with: the caption, the sub-caption, then per item its caption
// font (2 + 2 i) and text font (3 + 2 i).
constexpr int kCaptionFontId = 0;
constexpr int kSubCaptionFontId = 1;
constexpr int ItemCaptionFontId(int item) { return 2 + 2 * item; }
constexpr int ItemTextFontId(int item) { return 3 + 2 * item; }

class InfoPanelMeasure {
 public:
  virtual ~InfoPanelMeasure() = default;
  virtual int TextWidth(int fontId, std::wstring_view text) const = 0;
  virtual int TextHeight(int fontId) const = 0;  // height of one line
};

struct InfoCaptionModel {
  std::wstring text;
  int left = 0;
  int top = 0;
  bool wordWrap = false;
};

struct InfoStringModel {
  std::wstring caption;
  std::wstring text;
  int top = 0;
  TNaloInfoStringOptions options = isoShowCaption | isoShowText;
};

struct TextDraw {
  int fontId = 0;
  Point at;
  std::wstring text;
  friend bool operator==(const TextDraw&, const TextDraw&) = default;
};

struct InfoPanelLayout {
  std::vector<TextDraw> draws;
  TNaloInfoStringPaintInfo caption;
  TNaloInfoStringPaintInfo subCaption;
  std::vector<TNaloInfoStringPaintInfo> itemCaptions;
  std::vector<TNaloInfoStringPaintInfo> itemTexts;
};

// Everything the panel draws after its background and top strip, for a client area of
// width x height.
InfoPanelLayout LayoutInfoPanel(int width, int height, const InfoCaptionModel& caption, const InfoCaptionModel& subCaption,
                                int stringsLeft, const std::vector<InfoStringModel>& items, const InfoPanelMeasure& measure);

// The advanced hint for a point of the panel, from the last layout: the full text of the cut
// entry under the point, or nullopt.
std::optional<std::wstring> InfoPanelHintAt(Point p, const InfoPanelLayout& layout, const InfoCaptionModel& caption,
                                            const InfoCaptionModel& subCaption, const std::vector<InfoStringModel>& items);

// Offset of the hint window below the mouse point.
constexpr int kInfoHintOffsetY = 22;
constexpr int kInfoHintMaxWidth = 600;

}  // namespace nalo
