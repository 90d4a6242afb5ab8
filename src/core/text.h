#pragma once
// Portable text helpers. Texts are std::wstring everywhere (UTF-16 on Windows,
// UTF-32 on Linux); nothing here depends on the process locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nalo {

// UTF-8 <-> wide. Invalid input is replaced by U+FFFD, never rejected.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// Simple case folding (ASCII, Latin-1 and Latin Extended-A), locale independent.
wchar_t FoldCase(wchar_t c);
std::wstring UpperCase(std::wstring_view text);
std::wstring LowerCase(std::wstring_view text);
bool SameText(std::wstring_view a, std::wstring_view b);
// Case-insensitive three-way comparison: negative, 0 or positive.
int CompareText(std::wstring_view a, std::wstring_view b);
bool StartsWithText(std::wstring_view text, std::wstring_view prefix);  // case-insensitive
// ASCII letters compare without case, every other character by its code.
bool SameTextAscii(std::wstring_view a, std::wstring_view b);
// Three-way comparison after turning ASCII lower-case letters into upper-case ones.
int CompareTextAscii(std::wstring_view a, std::wstring_view b);

// Leading and trailing blanks and control characters (<= U+0020) removed.
std::wstring Trim(std::wstring_view text);

// Whole text as a decimal integer (optional sign, no blanks); nullopt otherwise or on overflow.
std::optional<int32_t> TryStrToInt(std::wstring_view text);
std::optional<int64_t> TryStrToInt64(std::wstring_view text);

// Splits at every occurrence of sep; empty parts are kept ("a..b" gives 3 parts).
std::vector<std::wstring> SplitText(std::wstring_view text, wchar_t sep);

}  // namespace nalo
