/*
 * Assembles a PE image from the configured settings. Build first picks a section-aligned address
 * past every section for an optional CLR .text section. It then writes the DOS header, the headers
 * at the PE offset and the section table, and appends each section's data at 0x200 boundaries.
 * Each offset it uses is also kept in layout_, which Build resets every time, so tests can patch
 * fields afterwards through Layout() and Put16/Put32. NativeImage and AssemblyImage are fixed
 * configurations of the builder.
 */
#include "support/pe_builder.h"

#include <algorithm>

namespace nalo::test {

namespace {

constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kClrHeaderBytes = 72;

// Rounds up to a multiple: AlignUp(0x1C8, 0x200) is 0x200, and a value that is already aligned
// stays as it is.
uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Writes exactly 8 bytes: longer names are cut, and shorter ones are padded with zeros.
void PutName(std::vector<uint8_t>& image, size_t offset, const std::string& name) {
  if (image.size() < offset + 8) image.resize(offset + 8);
  for (size_t i = 0; i < 8; ++i) image[offset + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
}

}  // namespace

void Put16(std::vector<uint8_t>& image, size_t offset, uint16_t value) {
  if (image.size() < offset + 2) image.resize(offset + 2);
  image[offset] = static_cast<uint8_t>(value);
  image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& image, size_t offset, uint32_t value) {
  if (image.size() < offset + 4) image.resize(offset + 4);
  for (size_t i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const std::vector<uint8_t>& image, size_t offset) {
  uint32_t value = 0;
  // Bytes past the end read as zero instead of failing.
  for (size_t i = 0; i < 4 && offset + i < image.size(); ++i) value |= uint32_t{image[offset + i]} << (8 * i);
  return value;
}

PeBuilder& PeBuilder::Pe32Plus(bool on) {
  pe32Plus_ = on;
  return *this;
}

PeBuilder& PeBuilder::Machine(uint16_t machine) {
  machine_ = machine;
  return *this;
}

PeBuilder& PeBuilder::PeHeaderOffset(uint32_t offset) {
  peOffset_ = offset;
  return *this;
}

PeBuilder& PeBuilder::AddSection(PeSectionSpec section) {
  sections_.push_back(std::move(section));
  return *this;
}

PeBuilder& PeBuilder::Clr(PeClrSpec clr) {
  clr_ = clr;
  return *this;
}

PeBuilder& PeBuilder::Magic(uint16_t magic) {
  magic_ = magic;
  return *this;
}

std::vector<uint8_t> PeBuilder::Build() {
  layout_ = PeLayout{};
  // Works on a copy, so the CLR section added below does not stay in sections_ and a second Build
  // gives the same image.
  std::vector<PeSectionSpec> sections = sections_;
  uint32_t nextVirtual = kSectionAlignment;
  for (const PeSectionSpec& s : sections) {
    // An empty section counts as one byte, so it still reserves a page. Sections at 0x1000 (size
    // 0x30) and 0x2000 (size 0x10) give 0x3000.
    nextVirtual = std::max(nextVirtual, AlignUp(s.virtualAddress + std::max<uint32_t>(s.virtualSize, 1), kSectionAlignment));
  }
  size_t clrSection = sections.size();
  if (clr_) {
    PeSectionSpec text{".text", nextVirtual, 0x100, std::vector<uint8_t>(0x100, 0)};
    // A little code before the header, as a linker leaves the import stub there.
    const size_t at = 8;
    Put32(text.data, at + 0, kClrHeaderBytes);
    Put16(text.data, at + 4, clr_->majorRuntimeVersion);
    Put16(text.data, at + 6, clr_->minorRuntimeVersion);
    Put32(text.data, at + 8, nextVirtual + 0x80);  // metadata RVA
    Put32(text.data, at + 12, 0x40);               // metadata size
    Put32(text.data, at + 16, clr_->flags);
    sections.push_back(std::move(text));
  }

  const uint16_t magic = magic_.value_or(pe32Plus_ ? 0x20B : 0x10B);
  const uint16_t machine = machine_.value_or(pe32Plus_ ? 0x8664 : 0x014C);
  const uint32_t optionalBytes = pe32Plus_ ? 240 : 224;
  // The layout uses 0x80 for a zero, while offset 60 below still receives the value as it was set.
  const uint32_t peOffset = peOffset_ == 0 ? 0x80 : peOffset_;  // 0 in the field means 0x80

  std::vector<uint8_t> image(64, 0);
  Put16(image, 0, 0x5A4D);
  Put32(image, 60, peOffset_);
  layout_.peOffset = peOffset;
  layout_.fileHeader = peOffset + 4;
  layout_.optionalHeader = layout_.fileHeader + 20;
  layout_.sectionTable = layout_.optionalHeader + optionalBytes;
  // For PE32 at offset 0x80 with two sections: file header 0x84, optional header 0x98, section
  // table 0x178 and table end 0x1C8, so the headers take 0x200 bytes.
  const uint32_t tableEnd = layout_.sectionTable + 40 * static_cast<uint32_t>(sections.size());
  layout_.sizeOfHeaders = AlignUp(tableEnd, kFileAlignment);

  // A PE offset inside the 64-byte DOS header leaves only that header written; the section data is
  // still laid out below.
  if (peOffset >= 64) {
    Put32(image, peOffset, 0x4550);
    const uint32_t fh = layout_.fileHeader;
    Put16(image, fh + 0, machine);
    Put16(image, fh + 2, static_cast<uint16_t>(sections.size()));
    Put32(image, fh + 4, 0x5F000000);  // time stamp
    Put16(image, fh + 16, static_cast<uint16_t>(optionalBytes));
    Put16(image, fh + 18, 0x2102);  // executable, 32-bit machine, DLL
    const uint32_t oh = layout_.optionalHeader;
    Put16(image, oh + 0, magic);
    Put32(image, oh + 32, kSectionAlignment);
    Put32(image, oh + 36, kFileAlignment);
    Put32(image, oh + 60, layout_.sizeOfHeaders);
    // The directory count sits in the four bytes just before the directories, at 92 or 108.
    const uint32_t directories = oh + (pe32Plus_ ? 112 : 96);
    Put32(image, directories - 4, 16);  // number of data directories
    for (uint32_t i = 0; i < 16; ++i) Put32(image, directories + 8 * i + 4, 0);
    layout_.clrDirectory = clr_ ? directories + 8 * 14 : 0;
  }

  uint32_t raw = layout_.sizeOfHeaders;
  image.resize(std::max<size_t>(image.size(), raw), 0);
  for (size_t i = 0; i < sections.size(); ++i) {
    const PeSectionSpec& s = sections[i];
    const uint32_t entry = layout_.sectionTable + 40 * static_cast<uint32_t>(i);
    const uint32_t rawBytes = AlignUp(static_cast<uint32_t>(s.data.size()), kFileAlignment);
    if (peOffset >= 64) {
      PutName(image, entry, s.name);
      Put32(image, entry + 8, s.virtualSize);
      Put32(image, entry + 12, s.virtualAddress);
      Put32(image, entry + 16, rawBytes);
      // A section without data gets raw size 0 and offset 0 and takes no file space.
      Put32(image, entry + 20, rawBytes ? raw : 0);
      Put32(image, entry + 36, 0x60000020);  // code, execute, read
    }
    layout_.sectionRawOffsets.push_back(rawBytes ? raw : 0);
    if (rawBytes) {
      image.resize(raw + rawBytes, 0);
      std::copy(s.data.begin(), s.data.end(), image.begin() + raw);
      raw += rawBytes;
    }
  }
  if (clr_ && peOffset >= 64) {
    const PeSectionSpec& text = sections[clrSection];
    Put32(image, layout_.clrDirectory, text.virtualAddress + 8);
    Put32(image, layout_.clrDirectory + 4, kClrHeaderBytes);
    // The file offset of the header, 8 bytes into the .text data.
    layout_.clrHeaderOffset = layout_.sectionRawOffsets[clrSection] + 8;
  }
  return image;
}

std::vector<uint8_t> NativeImage(uint16_t machine, bool pe32Plus, bool arm64XMarker) {
  PeBuilder builder;
  builder.Pe32Plus(pe32Plus).Machine(machine);
  builder.AddSection({".text", 0x1000, 0x30, std::vector<uint8_t>(0x30, 0xC3)});
  builder.AddSection({".rdata", 0x2000, 0x10, std::vector<uint8_t>(0x10, 0x11)});
  if (arm64XMarker) builder.AddSection({".a64xrm", 0x3000, 0x10, std::vector<uint8_t>(0x10, 0)});
  return builder.Build();
}

// The CLR section is appended at 0x2000, the first page past .rsrc (0x1000 plus 0x20, aligned up).
std::vector<uint8_t> AssemblyImage(uint32_t corFlags, bool pe32Plus) {
  PeBuilder builder;
  builder.Pe32Plus(pe32Plus);
  builder.AddSection({".rsrc", 0x1000, 0x20, std::vector<uint8_t>(0x20, 0)});
  builder.Clr({4, 5, corFlags});
  return builder.Build();
}

}  // namespace nalo::test
