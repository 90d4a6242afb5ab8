/*
 * Maps PE machine codes to platforms and platforms to display names, and reads the machine code
 * from a file's headers through a TByteSource. ReadPEMachine checks the "MZ" signature, follows
 * the offset stored at byte 60 to the "PE\0\0" signature and reads the machine code after it. For
 * x64 and ARM64 it also searches the headers for the ".a64xrm" section name, which sets the
 * flavour that PlatformFromMachine uses. FilePlatformOf combines these behind the extension
 * filter: it asks the .NET metadata first for .exe and .dll files, and turns every error into
 * fpNone.
 */
#include "fileinfo/file_platform.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/text.h"
#include "fileinfo/assembly_info.h"

namespace nalo {

namespace {

struct PlatformInfo {
  TFilePlatform platform;
  const wchar_t* name;
};

// In enumeration order.
constexpr std::array<PlatformInfo, kFilePlatformCount> kPlatforms{{
    {fpNone, L""},
    {fpAnyCPU, L"Any CPU"},
    {fpX86, L"x86"},
    {fpX64, L"x64"},
    {fpARM, L"ARM"},
    {fpARM64, L"ARM64"},
    {fpARM64Compatible, L"ARM64 (x64 compatible)"},
    {fpARM64X, L"ARM64 (ARM64X)"},
    {fpAM33, L"Matsushita AM33"},
    {fpARMNT, L"ARM Thumb-2 little endian"},
    {fpEBC, L"EFI byte code"},
    {fpLOONGARCH32, L"LoongArch 32-bit processor family"},
    {fpLOONGARCH64, L"LoongArch 64-bit processor family"},
    {fpM32R, L"Mitsubishi M32R little endian"},
    {fpMIPS16, L"MIPS16"},
    {fpMIPSFPU, L"MIPS with FPU"},
    {fpMIPSFPU16, L"MIPS16 with FPU"},
    {fpPOWERPC, L"Power PC little endian"},
    {fpPOWERPCFP, L"Power PC with floating point support"},
    {fpR4000, L"MIPS little endian"},
    {fpRISCV32, L"RISC-V 32-bit address space"},
    {fpRISCV64, L"RISC-V 64-bit address space"},
    {fpRISCV128, L"RISC-V 128-bit address space"},
    {fpSH3, L"Hitachi SH3"},
    {fpSH3DSP, L"Hitachi SH3 DSP"},
    {fpSH4, L"Hitachi SH4"},
    {fpSH5, L"Hitachi SH5"},
    {fpTHUMB, L"Thumb"},
    {fpWCEMIPSV2, L"MIPS little-endian WCE v2"},
}};

constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kMachineArm64 = 0xAA64;

constexpr uint16_t kDosSignature = 0x5A4D;  // "MZ"
constexpr uint32_t kPeSignature = 0x4550;   // "PE\0\0"
// Offset of the 32-bit field in the DOS header that holds the file offset of the PE signature.
constexpr uint64_t kPeOffsetField = 60;

constexpr char kArm64XMarker[] = ".a64xrm";
constexpr size_t kArm64XMarkerBytes = sizeof(kArm64XMarker) - 1;

// Outcome of the marker search, with "could not read" kept apart from "not there".
enum class MarkerSearch { Found, NotFound, ReadError };

// h is the file header offset. SizeOfOptionalHeader lies at h+16, and the 32-bit size of headers
// lies at h+80, which is 60 bytes into the optional header that starts at h+20.
MarkerSearch SearchArm64XMarker(TByteSource& source, uint64_t h) {
  uint16_t optionalHeaderBytes = 0;
  if (!source.ReadU16(h + 16, optionalHeaderBytes)) return MarkerSearch::ReadError;
  // An optional header shorter than 64 bytes (60 + 4) cannot hold the size of headers field, so
  // there is nothing to search.
  if (optionalHeaderBytes < 64) return MarkerSearch::NotFound;
  uint32_t headerBytes = 0;
  if (!source.ReadU32(h + 80, headerBytes)) return MarkerSearch::ReadError;
  // A size of headers larger than the data counts as a read error, not as a missing marker.
  if (headerBytes > source.Size()) return MarkerSearch::ReadError;
  // Read in chunks, so a huge (lying) size of headers costs no more memory than a real one;
  // the last bytes of each chunk are carried over so a marker across a boundary is found.
  constexpr size_t kChunkBytes = 64 * 1024;
  std::vector<uint8_t> window;
  window.reserve(kChunkBytes + kArm64XMarkerBytes);
  uint64_t position = 0;
  while (position < headerBytes) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kChunkBytes, headerBytes - position));
    const size_t kept = window.size();
    window.resize(kept + count);
    if (!source.ReadAt(position, window.data() + kept, count)) return MarkerSearch::ReadError;
    if (std::search(window.begin(), window.end(), kArm64XMarker, kArm64XMarker + kArm64XMarkerBytes) !=
        window.end()) {
      return MarkerSearch::Found;
    }
    position += count;
    // Keeps the last 6 bytes (marker length minus one), so a marker that starts in them is
    // completed by the next chunk. With headerBytes 70000, the first pass reads 65536 and keeps 6;
    // the second pass reads 4464 into a 4470-byte window.
    const size_t carry = std::min(window.size(), kArm64XMarkerBytes - 1);
    window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(carry));
  }
  return MarkerSearch::NotFound;
}

// Takes the extension with its dot from the part after the last '\\', '/' or ':', so a dot in a
// directory name is never used: "dir.x\\name" gives empty.
std::wstring_view LastComponentExtension(std::wstring_view fileName) {
  const size_t separator = fileName.find_last_of(L"\\/:");
  const std::wstring_view name = separator == std::wstring_view::npos ? fileName : fileName.substr(separator + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot);
}

}  // namespace

std::wstring FilePlatformToStr(TFilePlatform platform) {
  // The enum value indexes kPlatforms directly, so the table must stay in enumeration order;
  // values past its end give empty.
  const auto index = static_cast<size_t>(platform);
  return index < kPlatforms.size() ? std::wstring(kPlatforms[index].name) : std::wstring();
}

bool StrToFilePlatform(std::wstring_view text, TFilePlatform& platform) {
  // Only fpAnyCPU to fpARM64X are matched; neither fpNone's empty name nor the rarer platforms'
  // names are.
  for (int p = fpAnyCPU; p <= fpARM64X; ++p) {
    if (SameText(text, kPlatforms[static_cast<size_t>(p)].name)) {
      platform = static_cast<TFilePlatform>(p);
      return true;
    }
  }
  return false;
}

TFilePlatform StrToFilePlatform(std::wstring_view text) {
  TFilePlatform platform = fpNone;
  return StrToFilePlatform(text, platform) ? platform : fpNone;
}

bool IsKnownFilePlatform(TFilePlatform platform) { return platform != fpNone; }

bool IsArmMachine(uint16_t machine) { return machine == 0x01C0 || machine == kMachineArm64; }

// Only the x64 and ARM64 codes look at flavour; any flavour other than kPeFlavourArm64X gives
// their plain platform.
TFilePlatform PlatformFromMachine(uint16_t machine, int flavour) {
  switch (machine) {
    case 0x0000: return fpAnyCPU;
    case 0x014C: return fpX86;
    case kMachineAmd64: return flavour == kPeFlavourArm64X ? fpARM64Compatible : fpX64;
    case 0x0200: return fpX64;
    case 0x01C0: return fpARM;
    case kMachineArm64: return flavour == kPeFlavourArm64X ? fpARM64X : fpARM64;
    case 0x01D3: return fpAM33;
    case 0x01C4: return fpARMNT;
    case 0x0EBC: return fpEBC;
    case 0x6232: return fpLOONGARCH32;
    case 0x6264: return fpLOONGARCH64;
    case 0x9041: return fpM32R;
    case 0x0266: return fpMIPS16;
    case 0x0366: return fpMIPSFPU;
    case 0x0466: return fpMIPSFPU16;
    case 0x01F0: return fpPOWERPC;
    case 0x01F1: return fpPOWERPCFP;
    case 0x0166: return fpR4000;
    case 0x5032: return fpRISCV32;
    case 0x5064: return fpRISCV64;
    case 0x5128: return fpRISCV128;
    case 0x01A2: return fpSH3;
    case 0x01A3: return fpSH3DSP;
    case 0x01A6: return fpSH4;
    case 0x01A8: return fpSH5;
    case 0x01C2: return fpTHUMB;
    case 0x0169: return fpWCEMIPSV2;
    default: return fpNone;
  }
}

bool HasArm64XMarker(TByteSource& source, uint64_t h) {
  return SearchArm64XMarker(source, h) == MarkerSearch::Found;
}

uint16_t ReadPEMachine(TByteSource& source, int& flavour) {
  flavour = kPeFlavourNone;
  uint16_t dosSignature = 0;
  // Data shorter than two bytes fails the read and raises the same error as a wrong signature.
  if (!source.ReadU16(0, dosSignature) || dosSignature != kDosSignature) {
    throw NaloError(L"Invalid executable used");
  }
  uint32_t peOffset = 0;
  uint32_t peSignature = 0;
  uint16_t machine = 0;
  // peOffset is widened before the +4, so the sum cannot wrap in 32 bits. Any failed read or a
  // wrong signature raises "Can't find PE header".
  if (!source.ReadU32(kPeOffsetField, peOffset) || !source.ReadU32(peOffset, peSignature) ||
      peSignature != kPeSignature || !source.ReadU16(uint64_t{peOffset} + 4, machine)) {
    throw NaloError(L"Can't find PE header");
  }
  // Only x64 and ARM64 are searched, so every other machine keeps kPeFlavourNone. A read error
  // during the search raises instead of giving kPeFlavourPlain.
  if (machine == kMachineAmd64 || machine == kMachineArm64) {
    switch (SearchArm64XMarker(source, uint64_t{peOffset} + 4)) {
      case MarkerSearch::Found: flavour = kPeFlavourArm64X; break;
      case MarkerSearch::NotFound: flavour = kPeFlavourPlain; break;
      case MarkerSearch::ReadError: throw NaloError(L"Can't find PE header");
    }
  }
  return machine;
}

uint16_t ReadPEMachine(std::span<const uint8_t> bytes, int& flavour) {
  TMemorySource source(bytes);
  return ReadPEMachine(source, flavour);
}

bool IsPlatformFileName(std::wstring_view fileName) {
  const std::wstring_view extension = LastComponentExtension(fileName);
  for (const wchar_t* candidate : {L".exe", L".dll", L".sys", L".cpl", L".ocx", L".drv"}) {
    if (SameText(extension, candidate)) return true;
  }
  return false;
}

TFilePlatform FilePlatformOf(std::wstring_view fileName, std::wstring_view ownProgramFile, const TFileOpener& open) {
  if (!IsPlatformFileName(fileName)) return fpNone;
  try {
    const std::wstring_view extension = LastComponentExtension(fileName);
    // The .NET check opens the file without sharing and skips ownProgramFile. When no source
    // opens, reader stays null and IsAssembly decides on that.
    if ((SameText(extension, L".exe") || SameText(extension, L".dll")) && !SameText(fileName, ownProgramFile)) {
      std::unique_ptr<TCorFlagsReader> reader;
      if (auto source = open(TFileShare::None)) reader = TCorFlagsReader::ReadAssemblyMetaData(*source);
      if (TAssemblyInfo::IsAssembly(reader.get())) {
        const TAssemblyTarget target = TAssemblyInfo::GetTarget(reader.get());
        // Only an any-CPU assembly ends the decision here; other assemblies fall through to their
        // PE machine.
        if (target == atAnyCPU || target == atAnyCPUPref32) return fpAnyCPU;
      }
    }
    // This second open, with read-write sharing, is for the PE header; the first source has
    // already gone out of scope.
    auto source = open(TFileShare::ReadWrite);
    if (!source) return fpNone;
    int flavour = kPeFlavourNone;
    const uint16_t machine = ReadPEMachine(*source, flavour);
    return PlatformFromMachine(machine, flavour);
  } catch (...) {
    return fpNone;
  }
}

}  // namespace nalo
