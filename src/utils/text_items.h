#pragma once
// Small text helpers for quoted texts, delimited lists and shortened paths. Portable.
#include <string>
#include <string_view>

namespace nalo {

// For a text of three or more characters: the characters between the first and the second
// quote (to the end without a second; empty without a first), put back into quotes when
// keep is true and the result is not empty. Shorter texts come back unchanged.
std::wstring ExtractQuoted(std::wstring_view text, wchar_t quote, bool keep);

// 0 for an empty text, else the number of delimiter characters (any of delimiters) plus one.
int CountDelimitedItems(std::wstring_view text, std::wstring_view delimiters);

// Item number index (from 1) between delimiter characters, blanks trimmed; empty when out of range.
std::wstring GetDelimitedItem(std::wstring_view text, int index, std::wstring_view delimiters);

// The index-th part (from 0) between separator characters, untrimmed. False for an empty
// text or too few parts; part is left untouched then.
[[nodiscard]] bool GetToken(std::wstring& part, std::wstring_view text, int index, wchar_t separator);

// Shortens a path to maxLength characters by replacing folders after its volume (drive or
// \\server\share) with "\...". When even the file name does not fit, the text becomes the
// name (atLeastName, which may then exceed maxLength) or empty. Texts whose folders cannot
// be dropped (C:name, \\server\share) become the file name.
void AbbreviatePath(std::wstring& text, int maxLength, bool atLeastName);

}  // namespace nalo
