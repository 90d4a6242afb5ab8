/*
 * Fits the info panel's captions and item lines into the client area and records what to draw
 * where. LayoutInfoPanel clamps its inputs. A Layouter then places the caption and sub-caption,
 * each word-wrapped or cut with an ellipsis, followed by each item's caption and text in a
 * right-aligned caption column. Every draw is appended to the InfoPanelLayout in that order. Each
 * entry's paint info, its rectangle and whether it was cut, is what InfoPanelHintAt later tests a
 * mouse point against to return the full text.
 */
#include "ui_logic/info_panel_layout.h"

namespace nalo {

namespace {

const std::wstring kEllipsis = L"...";
// Bound for positions and sizes: far beyond any screen, yet small enough that sums of a few of
// them stay within int.
constexpr int kMaxPosition = 1 << 20;

// This is the UTF-16 high-surrogate range. Cuts keep such a unit together with the unit that
// follows it.
bool IsHighSurrogate(wchar_t c) { return static_cast<unsigned>(c) >= 0xD800 && static_cast<unsigned>(c) <= 0xDBFF; }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring ShortenWithEllipsis(const std::wstring& text, int width, const MeasureText& measure) {
  if (measure(text) <= width) return text;
  std::wstring rest = text;
  while (!rest.empty()) {
    // Text is cut three units at a time, but a two-unit text loses only one, so a single character
    // plus the ellipsis still gets a try before the text empties.
    size_t cut = rest.size() == 2 ? 1 : std::min<size_t>(3, rest.size());
    // If the last kept unit is a high surrogate, its low half would be cut alone, so the cut grows
    // by one.
    if (cut < rest.size() && IsHighSurrogate(rest[rest.size() - cut - 1])) ++cut;
    rest.erase(rest.size() - cut);
    // The loop stops at the first shortened text whose ellipsis form fits. When none fits, the
    // result is empty, never a bare "...".
    if (!rest.empty() && measure(rest + kEllipsis) <= width) break;
  }
  return rest.empty() ? std::wstring() : rest + kEllipsis;
}

std::pair<std::wstring, std::wstring> SplitFittingLine(std::wstring_view text, int left, int right, const MeasureText& measure) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::wstring line(text.substr(start));
  std::wstring rest;
  const int room = right - left;
  while (!line.empty() && measure(line) > room) {
    const size_t blank = line.find_last_of(L" \t");
    // The tail from the last blank moves to the front of the remainder. With no blank, or one only
    // at position 0, a single unit moves instead. Example: a too-wide "one two three" becomes "one
    // two" and " three".
    size_t from = (blank == std::wstring::npos || blank == 0) ? line.size() - 1 : blank;
    // When single units are moved, a low surrogate takes its high surrogate with it.
    if (from > 0 && IsHighSurrogate(line[from - 1]) && blank == std::wstring::npos) --from;
    rest.insert(0, line, from, std::wstring::npos);
    line.erase(from);
  }
  // If nothing fit, the first character (two units for a surrogate pair) is taken anyway, so
  // repeated splitting always advances.
  if (line.empty() && !rest.empty()) {
    const size_t take = (rest.size() > 1 && IsHighSurrogate(rest[0])) ? 2 : 1;
    line = rest.substr(0, take);
    rest.erase(0, take);
  }
  return {line, rest};
}

namespace {

class Layouter {
 public:
  // The right limit is five pixels inside the client width.
  Layouter(int width, int height, const InfoPanelMeasure& m, InfoPanelLayout& out)
      : right_(width - 5), height_(height), m_(m), out_(out) {}

  int Right() const { return right_; }

  // One line at (x, y), cut at the right edge.
  TNaloInfoStringPaintInfo DrawLine(int fontId, int x, int y, const std::wstring& text) {
    TNaloInfoStringPaintInfo info;
    const int w = m_.TextWidth(fontId, text);
    info.rc = {x, y, x + w, y + m_.TextHeight(fontId)};
    std::wstring shown = text;
    // Only text that crosses the right limit is shortened, to the room from x to that limit. rc is
    // clipped there, and abbreviated is set only if shortening changed the text.
    if (info.rc.right > right_) {
      shown = ShortenWithEllipsis(text, right_ - x, Measure(fontId));
      info.rc.right = right_;
      info.abbreviated = shown != text;
    }
    out_.draws.push_back({fontId, {x, y}, shown});
    return info;
  }

  // Without word wrap the caption is cut as in DrawLine. With it, the caption breaks into lines,
  // and the last line that fits above limitBottom takes all remaining text, shortened with an
  // ellipsis.
  TNaloInfoStringPaintInfo DrawCaption(int fontId, const InfoCaptionModel& c, Rect natural, int limitRight, int limitBottom) {
    TNaloInfoStringPaintInfo info;
    info.rc = natural;
    const MeasureText measure = Measure(fontId);
    if (!c.wordWrap) {
      std::wstring shown = c.text;
      if (natural.right > limitRight) {
        shown = ShortenWithEllipsis(c.text, limitRight - natural.left, measure);
        info.rc.right = limitRight;
        info.abbreviated = shown != c.text;
      }
      out_.draws.push_back({fontId, {natural.left, natural.top}, shown});
      return info;
    }
    // A wrapped caption that fits is drawn whole and keeps its natural rectangle.
    if (natural.right <= limitRight) {
      out_.draws.push_back({fontId, {natural.left, natural.top}, c.text});
      return info;
    }
    const int lineHeight = m_.TextHeight(fontId);
    int y = natural.top;
    std::wstring rest = c.text;
    int lastBottom = y;
    while (!rest.empty()) {
      auto [line, remainder] = SplitFittingLine(rest, natural.left, limitRight, measure);
      // Wrapping stops when another line would not fit. With line height 16, top 10 and
      // limitBottom 45, the line at 10 is drawn (10 + 32 <= 45), and at 26 the rest is shortened
      // into one line, giving lastBottom 42.
      if (!remainder.empty() && y + 2 * lineHeight > limitBottom) {
        const std::wstring full = line + remainder;
        const std::wstring shown = ShortenWithEllipsis(full, limitRight - natural.left, measure);
        info.abbreviated = shown != full;
        out_.draws.push_back({fontId, {natural.left, y}, shown});
        lastBottom = y + lineHeight;
        break;
      }
      out_.draws.push_back({fontId, {natural.left, y}, line});
      lastBottom = y + lineHeight;
      y += lineHeight;
      rest = std::move(remainder);
    }
    // The wrapped rectangle reaches limitRight and ends below the last drawn line.
    info.rc = {natural.left, natural.top, limitRight, lastBottom};
    return info;
  }

  // The returned function holds this Layouter, so it must not be called after the Layouter is
  // gone.
  MeasureText Measure(int fontId) const {
    return [this, fontId](std::wstring_view t) { return m_.TextWidth(fontId, t); };
  }

  int Height() const { return height_; }

 private:
  int right_;
  int height_;
  const InfoPanelMeasure& m_;
  InfoPanelLayout& out_;
};

Rect NaturalRect(const InfoCaptionModel& c, int fontId, const InfoPanelMeasure& m) {
  // The natural size adds 15 pixels of width and 5 of height to the measured text, so a caption
  // counts as too wide 15 pixels before its text reaches the limit.
  return {c.left, c.top, c.left + m.TextWidth(fontId, c.text) + 15, c.top + m.TextHeight(fontId) + 5};
}

}  // namespace

InfoPanelLayout LayoutInfoPanel(int width, int height, const InfoCaptionModel& captionIn, const InfoCaptionModel& subCaptionIn,
                                int stringsLeft, const std::vector<InfoStringModel>& itemsIn, const InfoPanelMeasure& measure) {
  // Positions far outside any screen are pulled in, so no sum below can overflow.
  auto clampPos = [](int v) { return std::clamp(v, -kMaxPosition, kMaxPosition); };
  // The inputs are copied so clamping leaves the caller's models untouched.
  InfoCaptionModel caption = captionIn;
  InfoCaptionModel subCaption = subCaptionIn;
  for (InfoCaptionModel* c : {&caption, &subCaption}) {
    c->left = clampPos(c->left);
    c->top = clampPos(c->top);
  }
  std::vector<InfoStringModel> items = itemsIn;
  for (auto& item : items) item.top = clampPos(item.top);
  stringsLeft = clampPos(stringsLeft);
  width = clampPos(width);
  height = clampPos(height);
  InfoPanelLayout out;
  Layouter l(width, height, measure, out);
  const Rect r1 = NaturalRect(caption, kCaptionFontId, measure);
  // The caption may wrap only down to five pixels above the sub-caption. The sub-caption may wrap
  // down to the panel's height.
  out.caption = l.DrawCaption(kCaptionFontId, caption, r1, l.Right(), subCaption.top - 5);
  const Rect r2 = NaturalRect(subCaption, kSubCaptionFontId, measure);
  out.subCaption = l.DrawCaption(kSubCaptionFontId, subCaption, r2, l.Right(), height);

  // Item captions start right of both captions' natural rectangles and at or after stringsLeft.
  const int captionsRight = std::max(r1.right, r2.right);
  const int columnLeft = std::max(stringsLeft, captionsRight);
  int widest = 0;
  bool anyCaption = false;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!(items[i].options & isoShowCaption)) continue;
    anyCaption = true;
    widest = std::max(widest, measure.TextWidth(ItemCaptionFontId(static_cast<int>(i)), items[i].caption));
  }
  // c is the right edge of the caption column. Example: stringsLeft 120, caption rights 100 and
  // widest item caption 80 give c = 200, so a 50-pixel caption starts at 150 and its text at 206.
  const int c = columnLeft + widest;

  // Entries that are not shown keep an empty default rectangle, which the hint test skips.
  out.itemCaptions.resize(items.size());
  out.itemTexts.resize(items.size());
  int textColumn = c + 6;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    const int index = static_cast<int>(i);
    if (item.options & isoShowCaption) {
      const int w = measure.TextWidth(ItemCaptionFontId(index), item.caption);
      const int x = std::max({c - w, r1.right, r2.right});
      out.itemCaptions[i] = l.DrawLine(ItemCaptionFontId(index), x, item.top, item.caption);
      // The text column follows the last shown caption, so an item without its own caption reuses
      // the previous item's column, or c + 6 before any caption is shown.
      textColumn = x + w + 6;
    }
    if (item.options & isoShowText) {
      int x;
      if (anyCaption) {
        x = textColumn;
      } else {
        // When no item shows a caption, texts are right-aligned to c instead.
        x = c - measure.TextWidth(ItemTextFontId(index), item.text);
      }
      x = std::max({x, r1.right, r2.right});
      out.itemTexts[i] = l.DrawLine(ItemTextFontId(index), x, item.top, item.text);
    }
  }
  return out;
}

std::optional<std::wstring> InfoPanelHintAt(Point p, const InfoPanelLayout& layout, const InfoCaptionModel& caption,
                                            const InfoCaptionModel& subCaption, const std::vector<InfoStringModel>& items) {
  // Only drawn entries count, with inclusive edges. The caption, the sub-caption and then the
  // items in list order are tried, and the first hit decides even if that entry was not cut.
  auto holds = [p](const TNaloInfoStringPaintInfo& info) { return !info.rc.IsEmpty() && info.rc.HoldsInclusive(p); };
  if (holds(layout.caption)) {
    return layout.caption.abbreviated ? std::optional<std::wstring>(caption.text) : std::nullopt;
  }
  if (holds(layout.subCaption)) {
    return layout.subCaption.abbreviated ? std::optional<std::wstring>(subCaption.text) : std::nullopt;
  }
  // The loop stops at the shortest of the three lists, so a layout made from a different item list
  // is never indexed past its end.
  for (size_t i = 0; i < items.size() && i < layout.itemCaptions.size() && i < layout.itemTexts.size(); ++i) {
    if (holds(layout.itemCaptions[i])) {
      if (!layout.itemCaptions[i].abbreviated) return std::nullopt;
      // A cut item caption gives its caption and text joined by a blank.
      return items[i].caption + L" " + items[i].text;
    }
    if (holds(layout.itemTexts[i])) {
      return layout.itemTexts[i].abbreviated ? std::optional<std::wstring>(items[i].text) : std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace nalo
