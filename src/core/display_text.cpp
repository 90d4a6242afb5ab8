/*
 * Escapes outside text one code unit or surrogate pair at a time: AppendEscaped picks each unit's
 * visible form, DisplayText runs it over the whole text, and QuotedText runs it piece by piece so
 * that a cut falls only between whole escapes.
 */
#include "core/display_text.h"

#include <cstdint>

namespace nalo {
namespace {

constexpr wchar_t kHex[] = L"0123456789ABCDEF";

void AppendHex(std::wstring& out, const wchar_t* prefix, uint32_t value, int digits) {
  out += prefix;
  // Digits come most significant first: value 0x1B with 2 digits takes shift 4 then 0, giving "1"
  // then "B".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Appends the escaped form of text[i] (and its partner when it is a surrogate pair) to out;
// answers how many code units it consumed.
size_t AppendEscaped(std::wstring& out, std::wstring_view text, size_t i, TLineBreaks breaks) {
  const wchar_t c = text[i];
  // With a 16-bit wchar_t the mask drops any bits a signed conversion would spread above bit 15.
  const uint32_t u = sizeof(wchar_t) == 2 ? static_cast<uint32_t>(c) & 0xFFFF : static_cast<uint32_t>(c);
  if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) {
    if (breaks == TLineBreaks::kKeep && (c == L'\t' || c == L'\n')) {
      out += c;
    } else {
      AppendHex(out, L"\\x", u, 2);
    }
    return 1;
  }
  // Below the surrogate range, whatever passed the control test is an ordinary character.
  if (u < 0xD800) {
    out += c;
    return 1;
  }
  if constexpr (sizeof(wchar_t) == 2) {
    // A high surrogate followed by a low one is a valid pair and is copied whole, consuming two
    // units.
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(static_cast<uint32_t>(text[i + 1]) & 0xFFFF)) {
      out += c;
      out += text[i + 1];
      return 2;
    }
  } else {
    // Bytes of a file name that were not UTF-8 (see native_name.h).
    if (u >= 0xDC80 && u <= 0xDCFF) {
      // Subtracting 0xDC00 gives back the byte: U+DC9F shows as \x9F.
      AppendHex(out, L"\\x", u - 0xDC00, 2);
      return 1;
    }
  }
  if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
    AppendHex(out, L"\\u", u, 4);
    return 1;
  }
  if (u == 0xFFFE || u == 0xFFFF) {
    AppendHex(out, L"\\u", u, 4);
    return 1;
  }
  if (u > 0x10FFFF) {
    AppendHex(out, L"\\U", u, 8);
    return 1;
  }
  out += c;
  return 1;
}

}  // namespace

std::wstring DisplayText(std::wstring_view text, TLineBreaks breaks) {
  std::wstring out;
  out.reserve(text.size());
  // Each step advances by what AppendEscaped consumed, 1 or 2, so a pair is never split.
  for (size_t i = 0; i < text.size();) i += AppendEscaped(out, text, i, breaks);
  return out;
}

std::wstring QuotedText(std::wstring_view text, size_t maxChars) {
  std::wstring out;
  std::wstring piece;
  for (size_t i = 0; i < text.size();) {
    piece.clear();
    const size_t used = AppendEscaped(piece, text, i, TLineBreaks::kEscape);
    // Each piece is escaped alone before the check, so whole escapes are measured: with maxChars 5
    // and out holding 3 characters, the 4-character escape \x1B does not fit and the text ends in
    // "...".
    if (out.size() + piece.size() > maxChars) return out + L"...";
    out += piece;
    i += used;
  }
  return out;
}

}  // namespace nalo
