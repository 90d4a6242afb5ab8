/*
 * Three-way comparers for list columns that always return -1, 0 or 1. Each public function calls a
 * private ascending comparer and swaps the operands for descending order. The version,
 * dotted-number and date comparers first read both texts as their kind, and fall back to the plain
 * text comparison when either text fails. File names compare by base name, then by extension.
 */
#include "utils/column_compare.h"

#include <string>

#include "core/text.h"
#include "versions/version.h"

namespace nalo {

namespace {

template <typename T>
int Sign(const T& a, const T& b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

int Normalized(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Extension with its dot, taken after the last path delimiter only.
std::wstring_view ExtensionOf(std::wstring_view name) {
  // The last of '.', '\' or ':' decides. For "C:\dir.x\file" it is the backslash, so there is no
  // extension; for "a.tar.gz" it is the dot, giving ".gz".
  const size_t dot = name.find_last_of(L".\\:");
  if (dot == std::wstring_view::npos || name[dot] != L'.') return {};
  return name.substr(dot);
}

std::wstring RemoveAll(std::wstring_view text, std::wstring_view part) {
  std::wstring out(text);
  if (part.empty()) return out;  // nothing to remove, and no endless search
  for (size_t pos = out.find(part); pos != std::wstring::npos; pos = out.find(part, pos)) out.erase(pos, part.size());
  return out;
}

std::wstring WithoutDots(std::wstring_view text) { return RemoveAll(text, L"."); }

// The name without every occurrence of its extension: a view of the name when the extension
// stands only at its end (the usual case, so sorting thousands of rows copies nothing).
std::wstring_view WithoutExtension(std::wstring_view name, std::wstring_view extension, std::wstring& buffer) {
  // The extension comes from ExtensionOf and so always ends the name. Its first occurrence
  // standing at the end means it occurs only once. With ".txt", "a.txt.txt" finds 1 rather than 5,
  // so it goes through RemoveAll to "a".
  if (extension.empty() || name.find(extension) == name.size() - extension.size()) {
    return name.substr(0, name.size() - extension.size());
  }
  // The returned view points into buffer, so the caller must keep buffer alive while it uses the
  // view.
  buffer = RemoveAll(name, extension);
  return buffer;
}

int CompareTextsAscending(std::wstring_view a, std::wstring_view b) { return Normalized(CompareText(a, b)); }

int CompareVersionTextsAscending(std::wstring_view a, std::wstring_view b) {
  TVersion va;
  TVersion vb;
  // With default -1, a text with fewer than four numeric parts is invalid, so "1.2" compares as
  // text.
  if (StrToVersion(a, va, -1) && StrToVersion(b, vb, -1)) return CompareVersions(va, vb);
  return CompareTextsAscending(a, b);
}

int CompareFileNamesAscending(std::wstring_view a, std::wstring_view b) {
  const std::wstring_view extA = ExtensionOf(a);
  const std::wstring_view extB = ExtensionOf(b);
  std::wstring bufferA, bufferB;
  const int bases = CompareTextsAscending(WithoutExtension(a, extA, bufferA), WithoutExtension(b, extB, bufferB));
  return bases != 0 ? bases : CompareTextsAscending(extA, extB);
}

int CompareDottedNumbersAscending(std::wstring_view a, std::wstring_view b) {
  // Dots are dropped, not read as decimals: "10.5" becomes 105 and "9.99" becomes 999, so "10.5"
  // sorts before "9.99".
  const auto na = TryStrToInt64(WithoutDots(a));
  const auto nb = TryStrToInt64(WithoutDots(b));
  if (na && nb) return Sign(*na, *nb);
  return CompareTextsAscending(a, b);
}

int CompareDateTextsAscending(std::wstring_view a, std::wstring_view b, DateTextParser parse) {
  double da = 0;
  double db = 0;
  // The parser takes std::wstring, so each view is copied; short-circuiting means da and db are
  // compared only when both parses succeed.
  if (parse != nullptr && parse(std::wstring(a), da) && parse(std::wstring(b), db)) return Sign(da, db);
  return CompareTextsAscending(a, b);
}

}  // namespace

int CompareTexts(std::wstring_view a, std::wstring_view b, bool ascending) {
  return ascending ? CompareTextsAscending(a, b) : CompareTextsAscending(b, a);
}

int CompareVersionTexts(std::wstring_view a, std::wstring_view b, bool ascending) {
  return ascending ? CompareVersionTextsAscending(a, b) : CompareVersionTextsAscending(b, a);
}

int CompareFileNames(std::wstring_view a, std::wstring_view b, bool ascending) {
  return ascending ? CompareFileNamesAscending(a, b) : CompareFileNamesAscending(b, a);
}

int CompareDottedNumbers(std::wstring_view a, std::wstring_view b, bool ascending) {
  return ascending ? CompareDottedNumbersAscending(a, b) : CompareDottedNumbersAscending(b, a);
}

int CompareDateTexts(std::wstring_view a, std::wstring_view b, bool ascending, DateTextParser parse) {
  return ascending ? CompareDateTextsAscending(a, b, parse) : CompareDateTextsAscending(b, a, parse);
}

}  // namespace nalo
