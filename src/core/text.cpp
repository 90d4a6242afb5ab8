/*
 * Converts between UTF-8 and wide text, folds case for the Latin ranges, compares, trims, splits
 * and parses integers. Both UTF-8 directions replace bad input by U+FFFD. AppendCodePoint and the
 * wide-to-UTF-8 loop handle surrogate pairs only where wchar_t has 16 bits, so the same code
 * serves UTF-16 and UTF-32 texts. Case-insensitive comparison always goes through FoldCase, which
 * maps lower case to upper case.
 */
#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace nalo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Where wchar_t has 16 bits, code points above U+FFFF become a surrogate pair: U+1F600 minus
// 0x10000 is 0xF600, giving 0xD83D then 0xDE00.
void AppendCodePoint(std::wstring& out, char32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  out.push_back(static_cast<wchar_t>(cp));
}

// Its only caller passes at most U+10FFFF. For example, U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

template <typename Int>
std::optional<Int> ParseInt(std::string_view text) {
  const bool signed_ = !text.empty() && (text[0] == '+' || text[0] == '-');
  const size_t digits = signed_ ? 1 : 0;
  // A sign must be followed by a digit, which rejects "", "-", "+-5" and leading blanks before
  // from_chars sees them.
  if (digits == text.size() || text[digits] < '0' || text[digits] > '9') return std::nullopt;
  // from_chars takes a minus but no plus.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  Int value{};
  auto [ptr, ec] = std::from_chars(first, last, value, 10);
  // An overflowing value and trailing characters both give nullopt.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

template <typename Int>
std::optional<Int> ParseInt(std::wstring_view text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  std::string narrow;
  for (const wchar_t c : text) {
    // Only digits and signs pass, so narrowing each character to char keeps it exactly; a
    // misplaced sign such as "5-" is then rejected by the narrow parser.
    if ((c < L'0' || c > L'9') && c != L'+' && c != L'-') return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  return ParseInt<Int>(std::string_view(narrow));
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<wchar_t>(b0));
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; minimum = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; minimum = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; minimum = 0x10000; }
    else { AppendCodePoint(out, kReplacement); ++i; continue; }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    }
    // A complete sequence that is overlong, above U+10FFFF or a surrogate is consumed whole as one
    // U+FFFD: C0 80 gives one replacement and advances two bytes.
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      AppendCodePoint(out, kReplacement);
      // A broken sequence resumes at the byte that broke it, so E2 41 gives U+FFFD and then 'A'.
      i = ok ? j : std::max(j, i + 1);
      continue;
    }
    AppendCodePoint(out, cp);
    i = j;
  }
  return out;
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = static_cast<char32_t>(wide[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      // Masks to 16 bits in case wchar_t is signed.
      cp &= 0xFFFF;
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
        const char32_t lo = static_cast<char32_t>(wide[i + 1]) & 0xFFFF;
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          ++i;
        }
      }
    }
    // Lone surrogates, including the U+DC80..U+DCFF escapes of native_name.cpp, become U+FFFD
    // here.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

wchar_t FoldCase(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  if (u >= 'a' && u <= 'z') return static_cast<wchar_t>(u - 32);
  if (u < 0xE0) return c;
  // Latin-1: à..þ except ÷
  if (u <= 0xFE) return u == 0xF7 ? c : static_cast<wchar_t>(u - 32);
  // ÿ (U+00FF) has its upper case outside Latin-1, at U+0178.
  if (u == 0xFF) return static_cast<wchar_t>(0x178);
  // Latin Extended-A pairs: even upper, odd lower (with the 0x139..0x148 and 0x179..0x17E runs shifted).
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) return static_cast<wchar_t>(u & ~1u);
  // In these runs odd code points are upper case, so an even one moves down by one: U+013A gives
  // U+0139.
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return (u & 1u) ? c : static_cast<wchar_t>(u - 1);
  return c;
}

std::wstring UpperCase(std::wstring_view text) {
  std::wstring out(text);
  for (auto& c : out) c = FoldCase(c);
  return out;
}

std::wstring LowerCase(std::wstring_view text) {
  std::wstring out(text);
  // This is the inverse of FoldCase. In Latin Extended-A a character becomes c + 1 only when it
  // folds to itself and c + 1 folds to it, so U+0100 gives U+0101 while U+0138, which has no pair,
  // stays as it is.
  for (auto& c : out) {
    const auto u = static_cast<uint32_t>(c);
    if (u >= 'A' && u <= 'Z') c = static_cast<wchar_t>(u + 32);
    else if (u >= 0xC0 && u <= 0xDE && u != 0xD7) c = static_cast<wchar_t>(u + 32);
    else if (u == 0x178) c = static_cast<wchar_t>(0xFF);
    else if (u >= 0x100 && u <= 0x17E && FoldCase(c) == c && FoldCase(static_cast<wchar_t>(u + 1)) == c) c = static_cast<wchar_t>(u + 1);
  }
  return out;
}

// Characters compare by their folded code; when one text is a prefix of the other, the shorter
// sorts first.
int CompareText(std::wstring_view a, std::wstring_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;  // the usual case, without folding
    const auto x = static_cast<uint32_t>(FoldCase(a[i]));
    const auto y = static_cast<uint32_t>(FoldCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

template <typename Char>
Char AsciiUpper(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - (Char('a') - Char('A'))) : c;
}

template <typename Char>
bool SameAscii(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

bool SameTextAscii(std::wstring_view a, std::wstring_view b) { return SameAscii(a, b); }

bool SameTextAscii(std::string_view a, std::string_view b) { return SameAscii(a, b); }

// Unlike CompareText, only a..z are folded here, so é and É compare as different.
int CompareTextAscii(std::wstring_view a, std::wstring_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned code units: wchar_t is signed on some targets.
    const auto x = static_cast<uint32_t>(AsciiUpper(a[i]));
    const auto y = static_cast<uint32_t>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::wstring_view a, std::wstring_view b) {
  // Different lengths answer false without comparing, since folding never changes a length.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

bool StartsWithText(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::wstring Trim(std::wstring_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && static_cast<uint32_t>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<uint32_t>(text[e - 1]) <= 0x20) --e;
  return std::wstring(text.substr(b, e - b));
}

std::optional<int32_t> TryStrToInt(std::wstring_view text) { return ParseInt<int32_t>(text); }
std::optional<int32_t> TryStrToInt(std::string_view text) { return ParseInt<int32_t>(text); }
std::optional<int64_t> TryStrToInt64(std::wstring_view text) { return ParseInt<int64_t>(text); }

// A text without sep gives one part, an empty text gives one empty part, and a trailing sep gives
// a trailing empty part: "a,b," gives "a", "b", "".
std::vector<std::wstring> SplitText(std::wstring_view text, wchar_t sep) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t pos = text.find(sep, start);
    if (pos == std::wstring_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

}  // namespace nalo
