#pragma once
// The version resource of a PE image read from the image's bytes, without the system's version
// library: the same block GetFileVersionInfoW hands out, queried the way VerQueryValueW walks it,
// so that every system (the console tool on Linux as well) gets the numbers and texts Windows
// gives. Portable: no Windows header. Every offset and length taken from the file is checked;
// nothing here throws, recurses or reads outside its buffers. Stateless, any thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/byte_source.h"
#include "fileinfo/file_facts.h"

namespace nalo {

// Only a version resource lying wholly within the image's first 64 MiB is read.
inline constexpr uint64_t kMaxVersionImageBytes = 64ull * 1024 * 1024;
// A version resource is read up to this size; its blocks count their length in 16 bits, so
// real ones are far smaller.
inline constexpr uint32_t kMaxVersionResourceBytes = 1024 * 1024;

// The bytes of the version resource (type 16, name 1) of a PE32 or PE32+ image in the language
// the system's lookup prefers for an English (United States) user: neutral, 0x0409, 0x0009,
// else the first one listed; laid out as GetFileVersionInfoW leaves them in a buffer of the size
// GetFileVersionInfoSizeW asks for: the resource, then zeros, with the marker "FE2X" written
// just behind the root block's length. False when the data is no PE image, has no such resource,
// the resource lies outside the image (or its first 64 MiB) or is a 16-bit block; block is only
// written on success.
[[nodiscard]] bool LoadVersionBlock(TByteSource& image, std::vector<uint8_t>& block);
[[nodiscard]] bool LoadVersionBlock(std::span<const uint8_t> image, std::vector<uint8_t>& block);
// The same for a file (opened for reading with sharing); false when it cannot be opened.
[[nodiscard]] bool LoadVersionBlockFile(const std::wstring& fileName, std::vector<uint8_t>& block);

// Where VerQueryValueW would point for a path: offset of the value within the block, its
// length as the block states it (bytes for binary values, characters for texts) and whether
// the block says it holds text.
struct VersionValue {
  uint64_t offset = 0;
  uint16_t length = 0;
  bool isText = false;
};

// Walks the path as VerQueryValueW does: components separated by '\\' (empty ones skipped), each
// compared with the keys of the current block's children ignoring ASCII case; "\\" or an empty
// path is the root block, whose value is the fixed part. False when a component is not found.
[[nodiscard]] bool QueryVersionValue(std::span<const uint8_t> block, std::wstring_view path, VersionValue& value);

// The fixed part's file version: main and sub from the high double word, revision and build
// from the low one (high word first). False when the root value is shorter than the fixed part
// or lacks its signature 0xFEEF04BD.
[[nodiscard]] bool VersionBlockNumbers(std::span<const uint8_t> block, VersionNumbers& numbers);

// The first entry of "\\VarFileInfo\\Translation". False when there is no such value or it
// holds fewer than four bytes.
[[nodiscard]] bool VersionBlockTranslation(std::span<const uint8_t> block, uint16_t& language, uint16_t& codePage);

// The text "\\StringFileInfo\\<language><code page>\\<key>" under the first translation (four
// lower-case hexadecimal digits each), up to its first null. True with an empty value when the
// table or key is missing or the value has no characters; false without a translation.
[[nodiscard]] bool VersionBlockString(std::span<const uint8_t> block, std::wstring_view key, std::wstring& value);

// The file forms: VersionBlockNumbers and VersionBlockString of LoadVersionBlockFile. Outputs
// are only written on success.
[[nodiscard]] bool ReadVersionResourceNumbers(const std::wstring& fileName, VersionNumbers& numbers);
[[nodiscard]] bool ReadVersionResourceString(const std::wstring& fileName, std::wstring_view key,
                                             std::wstring& value);

}  // namespace nalo
