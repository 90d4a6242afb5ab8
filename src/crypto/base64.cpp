/*
 * Encodes bytes as Base64 text, turning each group of three bytes into four characters. Decoding
 * is strict: it checks every character, the position of padding and the unused bits before
 * anything is returned.
 */
#include "crypto/base64.h"

#include <array>

namespace nalo {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for every byte outside the alphabet.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // Every byte starts at -1; only the 64 alphabet characters then get their index, and the decoder
  // uses the -1 to reject everything else.
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

bool IsSkipped(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

std::wstring CharText(char c) {
  const auto b = static_cast<unsigned char>(c);
  // Printable ASCII is quoted; anything else is shown as two hex digits, so byte 0x80 reads "byte
  // 0x80".
  if (b >= 0x21 && b < 0x7F) return std::wstring(L"'") + static_cast<wchar_t>(b) + L"'";
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  return std::wstring(L"byte 0x") + kHex[b >> 4] + kHex[b & 15];
}

}  // namespace

std::string Base64Encode(const uint8_t* data, size_t sizeBytes, size_t lineChars) {
  std::string out;
  // Each started group of three bytes gives four characters, so 5 bytes give (5 + 2) / 3 * 4 = 8.
  const size_t chars = (sizeBytes + 2) / 3 * 4;
  out.reserve(chars + (lineChars ? chars / lineChars * 2 : 0));
  size_t lineFill = 0;
  auto put = [&](char c) {
    // The line break is written before the next character, never after the last one, so the output
    // never ends in CR LF.
    if (lineChars && lineFill == lineChars) {
      out += "\r\n";
      lineFill = 0;
    }
    out += c;
    ++lineFill;
  };
  size_t i = 0;
  for (; i + 3 <= sizeBytes; i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put(kAlphabet[v & 63]);
  }
  const size_t rest = sizeBytes - i;
  if (rest > 0) {
    // One leftover byte gives two characters and "==": "M" (0x4D) gives v = 0x4D0000, which yields
    // the indexes 19 and 16, so the output is "TQ==".
    uint32_t v = uint32_t{data[i]} << 16;
    if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    put('=');
  }
  return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes, std::wstring& error) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  int group[4];
  size_t groupFill = 0;
  size_t padding = 0;  // "=" seen in the current group
  bool ended = false;  // a padded group was complete: nothing may follow
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (IsSkipped(c)) continue;
    const std::wstring where = L" at offset " + std::to_wstring(pos);
    if (ended) {
      error = L"not Base64: " + CharText(c) + where + L" after the final padding";
      return false;
    }
    if (c == '=') {
      // At least two real characters must precede padding, since one character holds only six
      // bits.
      if (groupFill < 2) {
        error = L"not Base64: padding '='" + where + L" too early in its group";
        return false;
      }
      ++padding;
      group[groupFill++] = 0;
    } else {
      const int value = kDecode[static_cast<unsigned char>(c)];
      if (value < 0) {
        error = L"not Base64: " + CharText(c) + where;
        return false;
      }
      if (padding > 0) {
        error = L"not Base64: " + CharText(c) + where + L" after padding";
        return false;
      }
      group[groupFill++] = value;
    }
    if (groupFill < 4) continue;
    const uint32_t v = (static_cast<uint32_t>(group[0]) << 18) | (static_cast<uint32_t>(group[1]) << 12) |
                       (static_cast<uint32_t>(group[2]) << 6) | static_cast<uint32_t>(group[3]);
    // Padding leaves the low 8 or 16 bits of v unused, and they must be zero: "TQ==" decodes to
    // 0x4D while "TR==" fails.
    if ((padding == 1 && (v & 0xFF) != 0) || (padding == 2 && (v & 0xFFFF) != 0)) {
      error = L"not Base64: unused bits are set in the final group" + where;
      return false;
    }
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (padding < 2) out.push_back(static_cast<uint8_t>(v >> 8));
    if (padding < 1) out.push_back(static_cast<uint8_t>(v));
    // Once a padded group is complete, ended makes any further non-skipped character an error.
    ended = padding > 0;
    groupFill = 0;
    padding = 0;
  }
  if (groupFill != 0) {
    error = L"not Base64: the text ends inside a group of four characters";
    return false;
  }
  bytes = std::move(out);
  return true;
}

}  // namespace nalo
