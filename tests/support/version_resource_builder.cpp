/*
 * Builds version resource bytes from trees of VersionBlockPlan nodes: VersionInfoTree turns a
 * VersionInfoPlan into a VS_VERSION_INFO tree, and Serialize writes each block as length, value
 * length, type, UTF-16 key, then value and children aligned to four bytes, patching the length
 * once the children are written. ImageWithResources packs resource items into a type, name and
 * language directory tree in a ".rsrc" section, places each item's data after all directories,
 * lets PeBuilder make the image, and then patches header fields and reports file offsets through
 * ResourceLayout. All numbers are written little-endian.
 */
#include "support/version_resource_builder.h"

#include <algorithm>
#include <map>

#include "support/pe_builder.h"

namespace nalo::test {

namespace {

// The data entries' addresses are computed from this before the image is built, so the ".rsrc"
// section must be added at this same address.
constexpr uint32_t kResourceRva = 0x2000;

// Low byte first: 0x1234 becomes 34 12.
void Append16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PadTo4(std::vector<uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// Example: u"AB" with its null gives 41 00 42 00 00 00.
std::vector<uint8_t> Utf16Bytes(const std::u16string& text, bool withNull) {
  std::vector<uint8_t> bytes;
  for (const char16_t c : text) Append16(bytes, c);
  if (withNull) Append16(bytes, 0);
  return bytes;
}

// Serialises at an offset that is a multiple of four within the whole block, so the padding
// inside is the one a reader computes from the block's start.
void Serialize(const VersionBlockPlan& block, std::vector<uint8_t>& out) {
  // Remembered so the length can be patched once the children are written.
  const size_t start = out.size();
  Append16(out, 0);  // length, patched below
  // A text counts UTF-16 units including its null, a binary value counts bytes: TextValue of
  // u"abc" stores 8 bytes, so 4.
  const uint16_t valueLength = block.valueLength.value_or(
      static_cast<uint16_t>(block.isText ? block.value.size() / 2 : block.value.size()));
  Append16(out, valueLength);
  Append16(out, block.isText ? 1 : 0);
  const std::vector<uint8_t> key = Utf16Bytes(block.key, true);
  out.insert(out.end(), key.begin(), key.end());
  // The padding is measured from the start of out, which matches a reader's count only because the
  // block begins at a multiple of four. Example: "VS_VERSION_INFO" with its null is 32 bytes,
  // after the 6 header bytes that is 38, padded to 40.
  PadTo4(out);
  out.insert(out.end(), block.value.begin(), block.value.end());
  // Padding before each child keeps every child's start at a multiple of four, as Serialize
  // requires of its own start.
  for (const VersionBlockPlan& child : block.children) {
    PadTo4(out);
    Serialize(child, out);
  }
  // The length covers the padding between parts but none after the last part; a length given in
  // the plan replaces it to build broken blocks.
  const size_t length = out.size() - start;
  const uint16_t stored = block.length.value_or(static_cast<uint16_t>(length));
  out[start] = static_cast<uint8_t>(stored);
  out[start + 1] = static_cast<uint8_t>(stored >> 8);
}

}  // namespace

VersionBlockPlan TextValue(std::u16string key, std::u16string text) {
  VersionBlockPlan block;
  block.key = std::move(key);
  block.value = Utf16Bytes(text, true);
  block.isText = true;
  return block;
}

VersionBlockPlan BinaryValue(std::u16string key, std::vector<uint8_t> bytes) {
  VersionBlockPlan block;
  block.key = std::move(key);
  block.value = std::move(bytes);
  return block;
}

// A parent has no value, so its value length defaults to 0.
VersionBlockPlan ParentBlock(std::u16string key, std::vector<VersionBlockPlan> children) {
  VersionBlockPlan block;
  block.key = std::move(key);
  block.isText = true;  // as resource compilers mark StringFileInfo and its tables
  block.children = std::move(children);
  return block;
}

std::vector<uint8_t> FixedPart(uint16_t main, uint16_t sub, uint16_t revision, uint16_t build) {
  std::vector<uint8_t> fixed(52, 0);
  Put32(fixed, 0, 0xFEEF04BD);
  Put32(fixed, 4, 0x00010000);
  Put32(fixed, 8, uint32_t{main} << 16 | sub);
  Put32(fixed, 12, uint32_t{revision} << 16 | build);
  Put32(fixed, 16, uint32_t{main} << 16 | sub);  // product version
  Put32(fixed, 20, uint32_t{revision} << 16 | build);
  Put32(fixed, 24, 0x3F);                        // flags mask
  Put32(fixed, 32, 0x00040004);                  // VOS_NT_WINDOWS32
  Put32(fixed, 36, 2);                           // VFT_DLL
  return fixed;
}

// Language first, then code page: (0x0409, 0x04B0) gives 09 04 B0 04.
std::vector<uint8_t> TranslationBytes(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
  std::vector<uint8_t> bytes;
  for (const auto& [language, codePage] : entries) {
    Append16(bytes, language);
    Append16(bytes, codePage);
  }
  return bytes;
}

// Serialising from offset 0 meets Serialize's requirement of a start at a multiple of four.
std::vector<uint8_t> SerializeVersionBlock(const VersionBlockPlan& block) {
  std::vector<uint8_t> out;
  Serialize(block, out);
  return out;
}

VersionInfoPlan EnglishVersionPlan() {
  VersionInfoPlan plan;
  plan.version[0] = 5;
  plan.version[1] = 4;
  plan.version[2] = 0;
  plan.version[3] = 12;
  plan.tables = {{u"040904B0",
                  {{u"CompanyName", u"Nalowerk Test GmbH"},
                   {u"FileDescription", u"File facts fixture"},
                   {u"ProductName", u"NaloZerArez Tests"},
                   {u"LegalCopyright", u"(c) 2026 Nalowerk"}}}};
  plan.translations = {{0x0409, 0x04B0}};
  return plan;
}

// StringFileInfo is left out when there are no tables, and VarFileInfo when there are no
// translations.
VersionBlockPlan VersionInfoTree(const VersionInfoPlan& plan) {
  VersionBlockPlan root;
  root.key = u"VS_VERSION_INFO";
  root.value = FixedPart(plan.version[0], plan.version[1], plan.version[2], plan.version[3]);
  std::vector<VersionBlockPlan> tables;
  for (const StringTablePlan& table : plan.tables) {
    std::vector<VersionBlockPlan> strings;
    for (const auto& [key, text] : table.strings) strings.push_back(TextValue(key, text));
    tables.push_back(ParentBlock(table.name, std::move(strings)));
  }
  if (!tables.empty()) root.children.push_back(ParentBlock(u"StringFileInfo", std::move(tables)));
  if (!plan.translations.empty()) {
    VersionBlockPlan var = ParentBlock(u"VarFileInfo", {BinaryValue(u"Translation", TranslationBytes(plan.translations))});
    root.children.push_back(std::move(var));
  }
  return root;
}

std::vector<uint8_t> VersionInfoBytes(const VersionInfoPlan& plan) { return SerializeVersionBlock(VersionInfoTree(plan)); }

std::vector<uint8_t> ImageWithResources(const std::vector<ResourceItem>& resources, bool pe32Plus,
                                        ResourceLayout* layout) {
  // type -> name -> language -> index into resources; directories list ids in ascending order.
  std::map<uint16_t, std::map<uint16_t, std::map<uint16_t, size_t>>> tree;
  // A repeated type, name and language keeps only the last item's index, so the earlier item gets
  // no data entry and its layout offsets are left at the section offset.
  for (size_t i = 0; i < resources.size(); ++i) {
    tree[resources[i].type][resources[i].name][resources[i].language] = i;
  }
  std::vector<uint8_t> section;
  // Each directory has a 16-byte header with its count of id entries at offset 14, followed by 8
  // bytes per entry; it returns the directory's offset within the section.
  auto directory = [&section](size_t entries) {
    const size_t at = section.size();
    section.resize(at + 16 + entries * 8, 0);
    Put16(section, at + 14, static_cast<uint16_t>(entries));
    return at;
  };
  auto entry = [&section](size_t dir, size_t index, uint32_t id, uint32_t target) {
    Put32(section, dir + 16 + index * 8, id);
    Put32(section, dir + 16 + index * 8 + 4, target);
  };
  ResourceLayout result;
  result.dataEntries.resize(resources.size());
  result.dataOffsets.resize(resources.size());
  std::vector<std::pair<size_t, size_t>> dataEntryAt;  // section offset of data entry, resource index
  const size_t root = directory(tree.size());
  size_t t = 0;
  for (const auto& [type, names] : tree) {
    const size_t typeDir = directory(names.size());
    // The high bit marks an entry that points to a subdirectory rather than to a data entry.
    entry(root, t++, type, 0x80000000u | static_cast<uint32_t>(typeDir));
    size_t n = 0;
    for (const auto& [name, languages] : names) {
      const size_t nameDir = directory(languages.size());
      entry(typeDir, n++, name, 0x80000000u | static_cast<uint32_t>(nameDir));
      size_t l = 0;
      for (const auto& [language, index] : languages) {
        // The 16-byte data entry is reserved now and filled in only once its data has a place,
        // after all directories.
        const size_t dataEntry = section.size();
        section.resize(dataEntry + 16, 0);
        entry(nameDir, l++, language, static_cast<uint32_t>(dataEntry));
        dataEntryAt.emplace_back(dataEntry, index);
      }
    }
  }
  // Each item's data starts on an 8-byte boundary after all directories and data entries.
  for (const auto& [dataEntry, index] : dataEntryAt) {
    while (section.size() % 8 != 0) section.push_back(0);
    const size_t at = section.size();
    section.insert(section.end(), resources[index].data.begin(), resources[index].data.end());
    // The data entry holds the data's RVA and its size; other tables hold section-relative
    // offsets.
    Put32(section, dataEntry, kResourceRva + static_cast<uint32_t>(at));
    Put32(section, dataEntry + 4, static_cast<uint32_t>(resources[index].data.size()));
    result.dataEntries[index] = static_cast<uint32_t>(dataEntry);
    result.dataOffsets[index] = static_cast<uint32_t>(at);
  }

  PeBuilder builder;
  builder.Pe32Plus(pe32Plus);
  builder.AddSection({".text", 0x1000, 0x10, std::vector<uint8_t>(0x10, 0xC3)});
  const uint32_t sectionBytes = static_cast<uint32_t>(section.size());
  builder.AddSection({".rsrc", kResourceRva, sectionBytes, std::move(section)});
  std::vector<uint8_t> image = builder.Build();
  const PeLayout& pe = builder.Layout();
  // The data directories follow the optional header's fixed fields, 96 bytes for PE32 and 112 for
  // PE32+; directory 2, the resources, is 16 bytes further on.
  const uint32_t directories = pe.optionalHeader + (pe32Plus ? 112 : 96);
  result.resourceDirectory = directories + 2 * 8;
  Put32(image, result.resourceDirectory, kResourceRva);
  Put32(image, result.resourceDirectory + 4, sectionBytes);
  // Rounded up to a 0x1000 page: a 0x234-byte section gives 0x3233, which becomes 0x3000.
  const uint32_t imageBytes = (kResourceRva + sectionBytes + 0xFFF) & ~0xFFFu;
  Put32(image, pe.optionalHeader + 56, imageBytes);  // SizeOfImage, so the loader maps all of it
  // For PE32+ the image base is 8 bytes starting at offset 24, and only its low half is written.
  Put32(image, pe.optionalHeader + (pe32Plus ? 24 : 28), 0x10000000);  // image base (low part)
  Put16(image, pe.optionalHeader + 68, 2);  // subsystem GUI
  Put16(image, pe.optionalHeader + 40, 4);  // operating system version 4.0
  Put16(image, pe.optionalHeader + 48, 4);  // subsystem version 4.0
  // ".rsrc" is the second section header, after 40 bytes for ".text".
  result.sectionTableEntry = pe.sectionTable + 40;
  result.sectionOffset = pe.sectionRawOffsets[1];
  // Turns section-relative offsets into file offsets.
  for (uint32_t& offset : result.dataEntries) offset += result.sectionOffset;
  for (uint32_t& offset : result.dataOffsets) offset += result.sectionOffset;
  if (layout) *layout = result;
  return image;
}

std::vector<uint8_t> ImageWithVersion(const std::vector<uint8_t>& versionData, bool pe32Plus, ResourceLayout* layout) {
  // Resource type 16 is RT_VERSION, under name 1 with language 0x0409.
  return ImageWithResources({ResourceItem{16, 1, 0x0409, versionData}}, pe32Plus, layout);
}

// With a 4-byte wchar_t a high surrogate is joined with the next unit: D83D DE00 gives 0x1F600. A
// high surrogate in the last position, and every unit when wchar_t is 2 bytes, is copied as it is.
std::wstring WideFromUtf16(const std::u16string& text) {
  std::wstring wide;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if constexpr (sizeof(wchar_t) == 4) {
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
        wide += static_cast<wchar_t>(0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
        ++i;
        continue;
      }
    }
    wide += static_cast<wchar_t>(c);
  }
  return wide;
}

}  // namespace nalo::test
