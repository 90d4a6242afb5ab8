#pragma once
// Builds small PE images byte by byte for tests and fuzz seeds: DOS header, PE32 or PE32+
// headers, a section table, section data and optionally a CLR header. The images are not meant
// to run; they are laid out as the linker would, so that readers find every field where a real
// file has it. Offsets of the interesting fields are exposed, so tests can corrupt them.
// Portable, no test framework needed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nalo::test {

struct PeSectionSpec {
  std::string name;  // up to 8 bytes
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  std::vector<uint8_t> data;  // raw data, placed at the next 0x200 boundary
};

struct PeClrSpec {
  uint16_t majorRuntimeVersion = 2;
  uint16_t minorRuntimeVersion = 5;
  uint32_t flags = 0x1;  // IL only
};

// Where the builder put things in the last image it built.
struct PeLayout {
  uint32_t peOffset = 0;          // "PE\0\0"
  uint32_t fileHeader = 0;        // peOffset + 4
  uint32_t optionalHeader = 0;    // fileHeader + 20
  uint32_t sectionTable = 0;      // optionalHeader + size of optional header
  uint32_t sizeOfHeaders = 0;     // raw data starts here
  uint32_t clrDirectory = 0;      // data directory entry 14 (RVA, size); 0 when none
  uint32_t clrHeaderOffset = 0;   // file offset of the CLR header; 0 when none
  std::vector<uint32_t> sectionRawOffsets;
};

class PeBuilder {
 public:
  // PE32 (magic 0x10B) with machine 0x014C by default.
  PeBuilder& Pe32Plus(bool on = true);  // PE32+ (magic 0x20B); machine default 0x8664
  PeBuilder& Machine(uint16_t machine);
  // Offset of the PE header written at 60 (default 0x80); the header is placed there unless it
  // would overlap the DOS header (then only the field is written).
  PeBuilder& PeHeaderOffset(uint32_t offset);
  PeBuilder& AddSection(PeSectionSpec section);
  // Adds a ".text" section holding a CLR header and points data directory 14 at it.
  PeBuilder& Clr(PeClrSpec clr);
  // Another magic than the format's (to build foreign optional headers).
  PeBuilder& Magic(uint16_t magic);

  std::vector<uint8_t> Build();
  const PeLayout& Layout() const { return layout_; }

 private:
  bool pe32Plus_ = false;
  std::optional<uint16_t> machine_;
  std::optional<uint16_t> magic_;
  uint32_t peOffset_ = 0x80;
  std::vector<PeSectionSpec> sections_;
  std::optional<PeClrSpec> clr_;
  PeLayout layout_;
};

// Little-endian writes into an image (grown as needed) and reads from it.
void Put16(std::vector<uint8_t>& image, size_t offset, uint16_t value);
void Put32(std::vector<uint8_t>& image, size_t offset, uint32_t value);
uint32_t Get32(const std::vector<uint8_t>& image, size_t offset);

// Well-known images: a native x86 DLL and x64 DLL, assemblies for each CLR target.
std::vector<uint8_t> NativeImage(uint16_t machine, bool pe32Plus, bool arm64XMarker = false);
std::vector<uint8_t> AssemblyImage(uint32_t corFlags, bool pe32Plus = false);

}  // namespace nalo::test
