/*
 * Converts bytes to lower-case hex text, high digit first; a null pointer gives empty text
 * whatever the count.
 */
#include "crypto/hash_text.h"

namespace nalo {

std::wstring HashToText(const uint8_t* bytes, size_t count) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  if (bytes == nullptr) return text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace nalo
