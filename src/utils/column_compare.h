#pragma once
// Three-way comparers for sorting list columns: negative, 0 or positive; with ascending
// false the order is reversed (B compared with A). Portable.
#include <string_view>

namespace nalo {

// Case-insensitive.
int CompareTexts(std::wstring_view a, std::wstring_view b, bool ascending);
// Versions when both parse as four-part versions, else CompareTexts.
int CompareVersionTexts(std::wstring_view a, std::wstring_view b, bool ascending);
// By base name (every occurrence of the extension removed), then by extension; case-insensitive.
int CompareFileNames(std::wstring_view a, std::wstring_view b, bool ascending);
// Numerically after removing every ".", when both are then 64-bit integers; else CompareTexts.
int CompareDottedNumbers(std::wstring_view a, std::wstring_view b, bool ascending);

// Turns a date text into a number that sorts like the date; false when it is no date.
using DateTextParser = bool (*)(const std::wstring& text, double& value);
// By date when parse accepts both texts, else CompareTexts. A null parser compares texts.
int CompareDateTexts(std::wstring_view a, std::wstring_view b, bool ascending, DateTextParser parse);

}  // namespace nalo
