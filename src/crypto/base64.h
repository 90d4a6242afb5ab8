#pragma once
// Base64 with the standard alphabet and "=" padding. Portable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nalo {

// The encoding of sizeBytes bytes; with lineChars > 0, CR LF after every lineChars output
// characters except at the very end.
std::string Base64Encode(const uint8_t* data, size_t sizeBytes, size_t lineChars = 0);

// Strict decoding: characters of the alphabet in groups of four, "=" only as padding of the
// last group, unused bits of the last group zero. CR, LF, blanks and tabs may stand anywhere
// and are skipped. False with a one-line error naming the offset of the fault; bytes is
// untouched then.
[[nodiscard]] bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes, std::wstring& error);

}  // namespace nalo
