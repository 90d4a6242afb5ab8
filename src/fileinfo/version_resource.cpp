#include "fileinfo/version_resource.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace nalo {

namespace {

constexpr uint16_t kDosMagic = 0x5A4D;          // "MZ"
constexpr uint32_t kPeSignature = 0x00004550;   // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint16_t kVersionType = 16;           // RT_VERSION
constexpr uint16_t kVersionName = 1;            // VS_VERSION_INFO
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr uint16_t kFixedPartBytes = 52;        // VS_FIXEDFILEINFO
constexpr uint32_t kSectionHeaderBytes = 40;
constexpr uint32_t kOffsetMask = 0x7FFFFFFF;    // directory entries: offset without the subdirectory flag

// ---- PE image ----

struct Image {
  TByteSource& source;
  uint64_t sectionTable = 0;
  uint16_t sectionCount = 0;
};

// The file offset of an RVA through the section table: the first section whose raw data holds it.
bool RvaToOffset(Image& image, uint32_t rva, uint64_t& offset) {
  for (uint32_t i = 0; i < image.sectionCount; ++i) {
    const uint64_t header = image.sectionTable + uint64_t{i} * kSectionHeaderBytes;
    uint32_t virtualAddress = 0, rawBytes = 0, rawOffset = 0;
    if (!image.source.ReadU32(header + 12, virtualAddress) || !image.source.ReadU32(header + 16, rawBytes) ||
        !image.source.ReadU32(header + 20, rawOffset)) {
      return false;
    }
    if (rva >= virtualAddress && rva - virtualAddress < rawBytes) {
      offset = uint64_t{rawOffset} + (rva - virtualAddress);
      return true;
    }
  }
  return false;
}

// Resource directories: offsets count from the root directory at rootOffset in the file.
// The subdirectory flag is not trusted; every offset is bounds-checked by the reads instead.
bool ResourceEntryById(TByteSource& source, uint64_t rootOffset, uint32_t directory, uint16_t id, uint32_t& child) {
  const uint64_t dir = rootOffset + directory;
  uint16_t namedCount = 0, idCount = 0;
  if (!source.ReadU16(dir + 12, namedCount) || !source.ReadU16(dir + 14, idCount)) return false;
  for (uint32_t i = namedCount; i < uint32_t{namedCount} + idCount; ++i) {
    const uint64_t entry = dir + 16 + uint64_t{i} * 8;
    uint32_t name = 0, target = 0;
    if (!source.ReadU32(entry, name) || !source.ReadU32(entry + 4, target)) return false;
    if ((name & 0xFFFF) == id) {
      child = target & kOffsetMask;
      return true;
    }
  }
  return false;
}

// The language the system's resource lookup takes when no language is asked for, for a user
// with English (United States) settings: neutral, then English (United States), then English,
// then the first one listed. The same on every system, so the console tool does not depend on
// where it runs.
bool LanguageEntry(TByteSource& source, uint64_t rootOffset, uint32_t directory, uint32_t& child) {
  for (const uint16_t language : {uint16_t{0x0000}, uint16_t{0x0409}, uint16_t{0x0009}}) {
    if (ResourceEntryById(source, rootOffset, directory, language, child)) return true;
  }
  const uint64_t dir = rootOffset + directory;
  uint16_t namedCount = 0, idCount = 0;
  if (!source.ReadU16(dir + 12, namedCount) || !source.ReadU16(dir + 14, idCount)) return false;
  if (namedCount == 0 && idCount == 0) return false;
  uint32_t target = 0;
  if (!source.ReadU32(dir + 16 + 4, target)) return false;
  child = target & kOffsetMask;
  return true;
}

// File offset and size of the version resource's data.
bool FindVersionData(TByteSource& source, uint64_t& dataOffset, uint32_t& dataBytes) {
  uint16_t dosMagic = 0;
  uint32_t peOffset = 0, signature = 0;
  if (!source.ReadU16(0, dosMagic) || dosMagic != kDosMagic || !source.ReadU32(0x3C, peOffset) ||
      !source.ReadU32(peOffset, signature) || signature != kPeSignature) {
    return false;
  }
  const uint64_t fileHeader = uint64_t{peOffset} + 4;
  const uint64_t optionalHeader = fileHeader + 20;
  uint16_t sectionCount = 0, optionalBytes = 0, magic = 0;
  if (!source.ReadU16(fileHeader + 2, sectionCount) || !source.ReadU16(fileHeader + 16, optionalBytes) ||
      !source.ReadU16(optionalHeader, magic)) {
    return false;
  }
  uint32_t countField = 0, directories = 0;
  if (magic == kPe32Magic) {
    countField = 92;
    directories = 96;
  } else if (magic == kPe32PlusMagic) {
    countField = 108;
    directories = 112;
  } else {
    return false;
  }
  const uint32_t resourceEntry = directories + kResourceDirectoryIndex * 8;
  uint32_t directoryCount = 0, resourceRva = 0;
  if (resourceEntry + 8 > optionalBytes || !source.ReadU32(optionalHeader + countField, directoryCount) ||
      directoryCount <= kResourceDirectoryIndex || !source.ReadU32(optionalHeader + resourceEntry, resourceRva) ||
      resourceRva == 0) {
    return false;
  }

  Image image{source, optionalHeader + optionalBytes, sectionCount};
  uint64_t root = 0;
  if (!RvaToOffset(image, resourceRva, root)) return false;
  uint32_t names = 0, languages = 0, data = 0;
  if (!ResourceEntryById(source, root, 0, kVersionType, names) ||
      !ResourceEntryById(source, root, names, kVersionName, languages) ||
      !LanguageEntry(source, root, languages, data)) {
    return false;
  }
  uint32_t dataRva = 0, size = 0;
  if (!source.ReadU32(root + data, dataRva) || !source.ReadU32(root + data + 4, size) || size == 0) return false;
  uint64_t offset = 0;
  if (!RvaToOffset(image, dataRva, offset)) return false;
  dataOffset = offset;
  dataBytes = size;
  return true;
}

// ---- Version block ----

uint64_t Align4(uint64_t offset) { return (offset + 3) & ~uint64_t{3}; }

// Reads of the block: everything outside it reads as zero, which ends every walk.
class BlockReader {
 public:
  explicit BlockReader(std::span<const uint8_t> block) : block_(block) {}

  uint16_t U16(uint64_t offset) const {
    if (offset > block_.size() || block_.size() - offset < 2) return 0;
    return static_cast<uint16_t>(block_[offset] | (block_[offset + 1] << 8));
  }
  uint32_t U32(uint64_t offset) const {
    return static_cast<uint32_t>(U16(offset)) | (static_cast<uint32_t>(U16(offset + 2)) << 16);
  }
  uint64_t Size() const { return block_.size(); }

  // A block's header: total length, value length, type; the key follows at offset 6.
  uint16_t Length(uint64_t node) const { return U16(node); }
  uint16_t ValueLength(uint64_t node) const { return U16(node + 2); }
  bool IsText(uint64_t node) const { return U16(node + 4) != 0; }

  uint64_t KeyCount(uint64_t node) const {
    uint64_t count = 0;
    for (uint64_t at = node + 6; at < block_.size() && U16(at) != 0; at += 2) ++count;
    return count;
  }
  uint64_t ValueOffset(uint64_t node) const { return Align4(node + 6 + (KeyCount(node) + 1) * 2); }
  uint64_t ChildrenOffset(uint64_t node) const {
    return Align4(ValueOffset(node) + uint64_t{ValueLength(node)} * (IsText(node) ? 2 : 1));
  }

 private:
  std::span<const uint8_t> block_;
};

// Case folding of the key comparison. Beyond ASCII the two characters whose lower case is ASCII
// matter, since the keys asked for are ASCII.
char16_t FoldKeyChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  if (c < 0x80) return c;
  if (c == 0x212A) return u'k';  // KELVIN SIGN
  if (c == 0x0130) return u'i';  // LATIN CAPITAL LETTER I WITH DOT ABOVE
  return static_cast<char16_t>(FoldCase(static_cast<wchar_t>(c)));
}

// The key's characters as the block stores them (UTF-16 code units).
std::u16string ToUtf16(std::wstring_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (const wchar_t c : text) {
    const auto cp = static_cast<uint32_t>(c);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp);
    }
  }
  return units;
}

bool KeyMatches(const BlockReader& reader, uint64_t node, std::u16string_view key) {
  const uint64_t keyAt = node + 6;
  for (size_t i = 0; i < key.size(); ++i) {
    const char16_t c = reader.U16(keyAt + i * 2);
    if (c == 0 || FoldKeyChar(c) != FoldKeyChar(key[i])) return false;
  }
  return reader.U16(keyAt + key.size() * 2) == 0;
}

// The child of node with that key. Siblings follow each other at their aligned lengths up to the
// parent's length; a child of length 0 ends the search (it would never advance).
bool FindChild(const BlockReader& reader, uint64_t node, std::u16string_view key, uint64_t& child) {
  const uint64_t end = node + reader.Length(node);
  for (uint64_t at = reader.ChildrenOffset(node); at < end && at < reader.Size();) {
    if (KeyMatches(reader, at, key)) {
      child = at;
      return true;
    }
    const uint16_t length = reader.Length(at);
    if (length == 0) return false;
    at += Align4(length);
  }
  return false;
}

// UTF-16 code units to a wide text; on systems with 32-bit wchar_t pairs are joined and a lone
// surrogate becomes U+FFFD.
std::wstring FromUtf16(const std::u16string& units) {
  if constexpr (sizeof(wchar_t) == 2) {
    return std::wstring(units.begin(), units.end());
  } else {
    std::wstring text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
      const char16_t c = units[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        text += static_cast<wchar_t>(0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        text += static_cast<wchar_t>(0xFFFD);
      } else {
        text += static_cast<wchar_t>(c);
      }
    }
    return text;
  }
}

void AppendHex4(std::wstring& out, unsigned value) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

bool LoadVersionBlock(TByteSource& image, std::vector<uint8_t>& block) {
  uint64_t dataOffset = 0;
  uint32_t dataBytes = 0;
  if (!FindVersionData(image, dataOffset, dataBytes)) return false;
  const uint32_t readBytes = std::min(dataBytes, kMaxVersionResourceBytes);
  if (dataOffset > kMaxVersionImageBytes || readBytes > kMaxVersionImageBytes - dataOffset) return false;
  // Room as GetFileVersionInfoSizeW asks for: twice the resource and four bytes.
  std::vector<uint8_t> buffer(uint64_t{readBytes} * 2 + 4, 0);
  if (!image.ReadAt(dataOffset, buffer.data(), readBytes)) return false;
  // A 16-bit block (key of 8-bit characters right after the two lengths) is not taken.
  if (buffer[4] >= 0x20) return false;
  // GetFileVersionInfoW marks the end of the root block for its ANSI conversions.
  const uint16_t rootBytes = static_cast<uint16_t>(buffer[0] | (buffer[1] << 8));
  if (readBytes >= 8 && uint64_t{rootBytes} + 4 <= buffer.size()) std::memcpy(buffer.data() + rootBytes, "FE2X", 4);
  block = std::move(buffer);
  return true;
}

bool LoadVersionBlock(std::span<const uint8_t> image, std::vector<uint8_t>& block) {
  TMemorySource source(image);
  return LoadVersionBlock(source, block);
}

bool LoadVersionBlockFile(const std::wstring& fileName, std::vector<uint8_t>& block) {
  const auto source = OpenFileSource(fileName, TFileShare::ReadWrite);
  return source && LoadVersionBlock(*source, block);
}

bool QueryVersionValue(std::span<const uint8_t> block, std::wstring_view path, VersionValue& value) {
  const BlockReader reader(block);
  // The path ends at its first null, as the system's null-terminated one would.
  const std::u16string units = ToUtf16(path.substr(0, path.find(L'\0')));
  const std::u16string_view rest(units);
  uint64_t node = 0;
  size_t start = 0;
  while (start < rest.size()) {
    size_t stop = rest.find(u'\\', start);
    if (stop == std::u16string_view::npos) stop = rest.size();
    if (stop > start && !FindChild(reader, node, rest.substr(start, stop - start), node)) return false;
    start = stop + 1;
  }
  value.offset = reader.ValueOffset(node);
  value.length = reader.ValueLength(node);
  value.isText = reader.IsText(node);
  return true;
}

bool VersionBlockNumbers(std::span<const uint8_t> block, VersionNumbers& numbers) {
  VersionValue fixed;
  if (!QueryVersionValue(block, L"\\", fixed) || fixed.length < kFixedPartBytes) return false;
  const BlockReader reader(block);
  if (fixed.offset > reader.Size() || reader.Size() - fixed.offset < kFixedPartBytes ||
      reader.U32(fixed.offset) != kFixedSignature) {
    return false;
  }
  const uint32_t high = reader.U32(fixed.offset + 8);
  const uint32_t low = reader.U32(fixed.offset + 12);
  numbers.main = static_cast<int32_t>(high >> 16);
  numbers.sub = static_cast<int32_t>(high & 0xFFFF);
  numbers.revision = static_cast<int32_t>(low >> 16);
  numbers.build = static_cast<int32_t>(low & 0xFFFF);
  return true;
}

bool VersionBlockTranslation(std::span<const uint8_t> block, uint16_t& language, uint16_t& codePage) {
  VersionValue table;
  if (!QueryVersionValue(block, L"\\VarFileInfo\\Translation", table) || table.length < 4) return false;
  const BlockReader reader(block);
  const uint32_t first = reader.U32(table.offset);
  language = static_cast<uint16_t>(first & 0xFFFF);
  codePage = static_cast<uint16_t>(first >> 16);
  return true;
}

bool VersionBlockString(std::span<const uint8_t> block, std::wstring_view key, std::wstring& value) {
  uint16_t language = 0, codePage = 0;
  if (!VersionBlockTranslation(block, language, codePage)) return false;
  std::wstring path = L"\\StringFileInfo\\";
  AppendHex4(path, language);
  AppendHex4(path, codePage);
  path += L'\\';
  path += key;
  std::u16string units;
  VersionValue text;
  if (QueryVersionValue(block, path, text)) {
    const BlockReader reader(block);
    for (uint64_t i = 0; i < text.length; ++i) {
      const char16_t c = reader.U16(text.offset + i * 2);
      if (c == 0) break;
      units += c;
    }
  }
  value = FromUtf16(units);
  return true;
}

bool ReadVersionResourceNumbers(const std::wstring& fileName, VersionNumbers& numbers) {
  std::vector<uint8_t> block;
  return LoadVersionBlockFile(fileName, block) && VersionBlockNumbers(block, numbers);
}

bool ReadVersionResourceString(const std::wstring& fileName, std::wstring_view key, std::wstring& value) {
  std::vector<uint8_t> block;
  return LoadVersionBlockFile(fileName, block) && VersionBlockString(block, key, value);
}

}  // namespace nalo
