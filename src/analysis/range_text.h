#pragma once
// Sets of small numbers as range texts ("0-2|4") and back, as the settings store them. Portable.
#include <bitset>
#include <string>
#include <string_view>

#include "analysis/search_features.h"

namespace nalo {

using TByteSet = std::bitset<256>;

// Members in ascending order; a run of two or more prints as first, rangeSeparator, last;
// items joined by itemSeparator. The empty set gives the empty text.
std::wstring ByteSetToRangeText(const TByteSet& set, wchar_t itemSeparator, wchar_t rangeSeparator);

// Empty items are skipped; an item of exactly two parts around rangeSeparator is a range,
// any other item one number. Numbers that do not parse count as -1; a range whose end lies
// below its start adds nothing; only 0..255 are added.
TByteSet RangeTextToByteSet(std::wstring_view text, wchar_t itemSeparator, wchar_t rangeSeparator);

// The two conversions with "|" and "-"; members 0..7 are kept.
std::wstring FeaturesToRangeText(TSearchFeatures features);
TSearchFeatures RangeTextToFeatures(std::wstring_view text);

}  // namespace nalo
