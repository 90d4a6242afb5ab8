#pragma once
// Builds version resources byte by byte for tests and fuzz seeds: VS_VERSIONINFO trees (fixed
// part, string tables, translation table), any block layout including broken ones, and PE images
// carrying them in a resource section laid out as resource compilers do. Portable, no test
// framework needed.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nalo::test {

// One block: key, value and children. Lengths are computed unless given.
struct VersionBlockPlan {
  std::u16string key;
  std::vector<uint8_t> value;             // bytes as stored (texts: UTF-16LE with their null)
  bool isText = false;                    // wType
  std::optional<uint16_t> valueLength;    // wValueLength; default: characters of a text, else bytes
  std::optional<uint16_t> length;         // wLength; default: the block's real length
  std::vector<VersionBlockPlan> children;
};

VersionBlockPlan TextValue(std::u16string key, std::u16string text);
VersionBlockPlan BinaryValue(std::u16string key, std::vector<uint8_t> bytes);
VersionBlockPlan ParentBlock(std::u16string key, std::vector<VersionBlockPlan> children);

// The 52 bytes of VS_FIXEDFILEINFO with its signature and the file version main.sub.revision.build.
std::vector<uint8_t> FixedPart(uint16_t main, uint16_t sub, uint16_t revision, uint16_t build);
// Translation entries (language, code page) as "Translation" stores them.
std::vector<uint8_t> TranslationBytes(const std::vector<std::pair<uint16_t, uint16_t>>& entries);

std::vector<uint8_t> SerializeVersionBlock(const VersionBlockPlan& block);

// A usual VS_VERSIONINFO: fixed part, one string table per entry of tables, and a VarFileInfo
// block with the translations (none when the list is empty).
struct StringTablePlan {
  std::u16string name;  // e.g. u"040904B0"
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};
struct VersionInfoPlan {
  uint16_t version[4] = {1, 0, 0, 0};
  std::vector<StringTablePlan> tables;
  std::vector<std::pair<uint16_t, uint16_t>> translations;
};
// Version 5.4.0.12 with one English (United States, Unicode) table: company, description
// "File facts fixture", product and copyright, as the compiled fixtures carry them.
VersionInfoPlan EnglishVersionPlan();
VersionBlockPlan VersionInfoTree(const VersionInfoPlan& plan);
std::vector<uint8_t> VersionInfoBytes(const VersionInfoPlan& plan);

// Resources of a PE image; type and name are numbers.
struct ResourceItem {
  uint16_t type = 16;
  uint16_t name = 1;
  uint16_t language = 0x0409;
  std::vector<uint8_t> data;
};

// Where the last image's resource parts lie (file offsets).
struct ResourceLayout {
  uint32_t resourceDirectory = 0;  // optional header's data directory 2 (RVA, size)
  uint32_t sectionTableEntry = 0;  // the ".rsrc" section header
  uint32_t sectionOffset = 0;      // raw data of ".rsrc": the root directory
  std::vector<uint32_t> dataEntries;  // IMAGE_RESOURCE_DATA_ENTRY per resource, in the given order
  std::vector<uint32_t> dataOffsets;  // the resource bytes per resource
};

// A PE32 (or PE32+) DLL image with a ".text" section and the resources in ".rsrc".
std::vector<uint8_t> ImageWithResources(const std::vector<ResourceItem>& resources, bool pe32Plus = false,
                                        ResourceLayout* layout = nullptr);
// The same with a single version resource.
std::vector<uint8_t> ImageWithVersion(const std::vector<uint8_t>& versionData, bool pe32Plus = false,
                                      ResourceLayout* layout = nullptr);

// Wide text (UTF-16 or UTF-32 wchar_t) from UTF-16 and back, for comparing with the readers.
std::wstring WideFromUtf16(const std::u16string& text);

}  // namespace nalo::test
