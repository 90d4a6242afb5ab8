// Writes the seed corpus of pe_clr_fuzzer: well-formed images of every kind the readers know.
// Usage: pe_clr_seeds <folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pe_builder.h"

using nalo::test::AssemblyImage;
using nalo::test::NativeImage;
using nalo::test::PeBuilder;

// Exits with 2 unless exactly one folder is given, then writes each image and prints the count.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int count = 0;
  // Writes the image bytes unchanged, in binary mode, and counts each file.
  auto write = [&](const std::string& name, const std::vector<uint8_t>& image) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ++count;
  };
  // Machine field values paired with file names. pe32Plus picks the optional-header form, and
  // marker decides whether the marker is placed.
  const struct {
    const char* name;
    uint16_t machine;
    bool pe32Plus;
    bool marker;
  } natives[] = {
      {"x86", 0x014C, false, false},   {"x64", 0x8664, true, false},   {"arm64ec", 0x8664, true, true},
      {"arm64", 0xAA64, true, false},  {"arm64x", 0xAA64, true, true}, {"arm", 0x01C0, false, false},
      {"armnt", 0x01C4, false, false}, {"ia64", 0x0200, true, false},  {"riscv64", 0x5064, true, false},
  };
  for (const auto& n : natives) write(std::string("native_") + n.name, NativeImage(n.machine, n.pe32Plus, n.marker));
  write("clr_anycpu", AssemblyImage(0x1));
  write("clr_x86", AssemblyImage(0x3));
  write("clr_anycpu_pref32", AssemblyImage(0x20003));
  write("clr_signed", AssemblyImage(0x9));
  write("clr_pe32plus", AssemblyImage(0x1, true));
  // An image whose PE header offset is zero, with one section and a CLR header.
  PeBuilder zeroOffset;
  zeroOffset.PeHeaderOffset(0).AddSection({".rsrc", 0x1000, 0x20, {}}).Clr({4, 0, 0x1});
  write("clr_zero_offset", zeroOffset.Build());
  // Headers larger than the marker search reads at once, with the marker across the boundary.
  std::vector<uint8_t> big = NativeImage(0x8664, true);
  // Offset 60 holds the PE header offset. Adding the 4-byte signature and the 20-byte file header
  // reaches the optional header, at whose offset 60 lies SizeOfHeaders, set here to 70000.
  const uint32_t optionalHeader = nalo::test::Get32(big, 60) + 24;
  big.resize(70000, 0);
  nalo::test::Put32(big, optionalHeader + 60, 70000);
  const char marker[] = ".a64xrm";
  // Seven bytes starting at 65533 run up to 65539, across offset 65536.
  std::copy(marker, marker + 7, big.begin() + 65533);
  write("native_arm64ec_big_headers", big);
  std::printf("%d seeds in %s\n", count, folder.string().c_str());
  return 0;
}
