/*
 * Converts product codes between their braced 38-character text and TGUID. Parsing first checks
 * the length, the braces and the four dashes, then reads each field with ReadHex at fixed
 * positions. Formatting writes the same layout in upper-case hex, so a parsed value formats back
 * to its input in upper case.
 */
#include "definitions/guid_text.h"

#include "core/display_text.h"

namespace nalo {

namespace {

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  // -1 marks any character that is not a hex digit, which makes ReadHex stop with false.
  return -1;
}

// Reads `digits` hex digits at pos; false on any other character.
bool ReadHex(std::wstring_view text, size_t pos, size_t digits, uint32_t& value) {
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    // Each digit shifts in four bits, so eight digits fill exactly 32 bits and nothing is lost.
    value = (value << 4) | static_cast<uint32_t>(v);
  }
  return true;
}

}  // namespace

bool TryStringToGUID(std::wstring_view text, TGUID& guid, std::wstring& error) {
  // {01234567-0123-0123-0123-0123456789AB}: 38 characters.
  bool ok = text.size() == 38 && text[0] == L'{' && text[37] == L'}' && text[9] == L'-' && text[14] == L'-' &&
            text[19] == L'-' && text[24] == L'-';
  // Fields are parsed into a local copy, so guid stays unchanged when a later field fails.
  TGUID result;
  if (ok) {
    uint32_t v = 0;
    ok = ReadHex(text, 1, 8, v);
    result.D1 = v;
    ok = ok && ReadHex(text, 10, 4, v);
    result.D2 = static_cast<uint16_t>(v);
    ok = ok && ReadHex(text, 15, 4, v);
    result.D3 = static_cast<uint16_t>(v);
    // Start of each two-digit byte of D4: the first two come before the dash at 24, the other six
    // after it.
    static constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; ok && i < 8; ++i) {
      ok = ReadHex(text, kByteAt[i], 2, v);
      result.D4[i] = static_cast<uint8_t>(v);
    }
  }
  if (!ok) {
    error = L"'" + QuotedText(text) + L"' is not a valid GUID value";
    return false;
  }
  guid = result;
  return true;
}

std::wstring GUIDToString(const TGUID& guid) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring out;
  out.reserve(38);
  auto put = [&out](uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
  };
  out.push_back(L'{');
  put(guid.D1, 8);
  out.push_back(L'-');
  put(guid.D2, 4);
  out.push_back(L'-');
  put(guid.D3, 4);
  out.push_back(L'-');
  put(guid.D4[0], 2);
  put(guid.D4[1], 2);
  out.push_back(L'-');
  for (int i = 2; i < 8; ++i) put(guid.D4[i], 2);
  out.push_back(L'}');
  return out;
}

}  // namespace nalo
