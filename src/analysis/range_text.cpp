/*
 * Converts a 256-bit set of small numbers to a compact range text and back. Applies both
 * directions to the search features, with '|' between items and '-' inside ranges. Parsing is
 * tolerant: a bad or out-of-range item adds nothing rather than failing the whole text.
 */
#include "analysis/range_text.h"

#include <algorithm>

#include "core/text.h"

namespace nalo {

namespace {

constexpr wchar_t kFeatureItemSeparator = L'|';
constexpr wchar_t kFeatureRangeSeparator = L'-';

int32_t NumberOrMinusOne(std::wstring_view text) { return TryStrToInt(text).value_or(-1); }

}  // namespace

std::wstring ByteSetToRangeText(const TByteSet& set, wchar_t itemSeparator, wchar_t rangeSeparator) {
  std::wstring text;
  size_t i = 0;
  while (i < set.size()) {
    if (!set.test(i)) {
      ++i;
      continue;
    }
    size_t last = i;
    while (last + 1 < set.size() && set.test(last + 1)) ++last;
    if (!text.empty()) text.push_back(itemSeparator);
    text += std::to_wstring(i);
    if (last > i) {
      text.push_back(rangeSeparator);
      text += std::to_wstring(last);
    }
    i = last + 1;
  }
  return text;
}

TByteSet RangeTextToByteSet(std::wstring_view text, wchar_t itemSeparator, wchar_t rangeSeparator) {
  TByteSet set;
  for (const std::wstring& item : SplitText(text, itemSeparator)) {
    if (item.empty()) continue;
    const std::vector<std::wstring> bounds = SplitText(item, rangeSeparator);
    int32_t first = 0;
    int32_t last = 0;
    if (bounds.size() == 2) {
      first = NumberOrMinusOne(bounds[0]);
      last = NumberOrMinusOne(bounds[1]);
    } else {
      // A single number is a range of one: "7" sets 7. A failed parse gives -1, so from 0 and to
      // -1 set nothing.
      first = last = NumberOrMinusOne(item);
    }
    // Clamped first, so a range such as 0-2000000000 costs no more than 0-255.
    const int32_t from = std::max(first, 0);
    // For example, "250-300" sets 250..255, and "300" alone sets nothing because from 300 exceeds
    // to 255.
    const int32_t to = std::min(last, 255);
    for (int32_t n = from; n <= to; ++n) set.set(static_cast<size_t>(n));
  }
  return set;
}

std::wstring FeaturesToRangeText(TSearchFeatures features) {
  TByteSet set;
  for (int ordinal = 0; ordinal < 8; ++ordinal) {
    if (features.Has(ordinal)) set.set(static_cast<size_t>(ordinal));
  }
  return ByteSetToRangeText(set, kFeatureItemSeparator, kFeatureRangeSeparator);
}

TSearchFeatures RangeTextToFeatures(std::wstring_view text) {
  const TByteSet set = RangeTextToByteSet(text, kFeatureItemSeparator, kFeatureRangeSeparator);
  TSearchFeatures features;
  for (int ordinal = 0; ordinal < 8; ++ordinal) {
    if (set.test(static_cast<size_t>(ordinal))) features.Include(ordinal);
  }
  return features;
}

}  // namespace nalo
