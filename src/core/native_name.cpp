/*
 * Converts Linux file-name bytes to wide text and back without loss. Sequences that Utf8ToWide
 * would decode cleanly go through it, and every other byte becomes U+DC00 plus the byte.
 * WideToNativeName undoes exactly those escapes and hands the runs between them to WideToUtf8,
 * which would otherwise turn them into U+FFFD.
 */
#include "core/native_name.h"

#include <cstdint>

#include "core/text.h"

namespace nalo {
namespace {

constexpr uint32_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at bytes[i] (1..4), or 0 when it is not one.
size_t ValidSequenceLength(std::string_view bytes, size_t i) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  uint32_t cp = 0;
  uint32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A lead byte too close to the end gives 0, so each byte of a cut-off sequence is escaped on its
  // own.
  if (bytes.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::wstring NativeNameToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t length = ValidSequenceLength(bytes, i);
    if (length == 0) {
      // Only bytes 0x80..0xFF reach this line, since ASCII always has length 1: byte 0xFF becomes
      // U+DCFF.
      out += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
      ++i;
      continue;
    }
    out += Utf8ToWide(bytes.substr(i, length));
    i += length;
  }
  return out;
}

std::string WideToNativeName(std::wstring_view name) {
  std::string out;
  out.reserve(name.size());
  size_t runStart = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto u = static_cast<uint32_t>(name[i]);
    if (u < kEscapeBase + 0x80 || u > kEscapeBase + 0xFF) continue;
    out += WideToUtf8(name.substr(runStart, i - runStart));
    out += static_cast<char>(u - kEscapeBase);
    runStart = i + 1;
  }
  out += WideToUtf8(name.substr(runStart));
  return out;
}

}  // namespace nalo
