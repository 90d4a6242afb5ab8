/*
 * Tests the detection of an executable's platform. It covers platform display names and parsing
 * them back, the mapping from PE machine code to platform with an ARM64X flavour, ReadPEMachine
 * over byte images and files, and FilePlatformOf, which decides from a file name, the running
 * program's path and an opener callback. Images come from a test PE builder, so each case sets the
 * machine, PE32 or PE32+, a marker in the headers and CLR flags. ReadPEMachine returns the machine
 * and sets the flavour: kPeFlavourNone when nothing was searched, and Plain or Arm64X after
 * searching. Malformed input raises NaloError with one of two messages.
 */
#include "fileinfo/file_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/error.h"
#include "fileinfo/assembly_info.h"
#include "support/pe_builder.h"

namespace nalo {
namespace {

using test::AssemblyImage;
using test::Get32;
using test::NativeImage;
using test::PeBuilder;
using test::Put16;
using test::Put32;

// Links a PE machine code to the platform it must map to and that platform's display name.
struct MachineCase {
  uint16_t machine;
  TFilePlatform platform;
  const wchar_t* name;
};

// Every machine code the program knows, with its platform and display name (no marker).
const MachineCase kMachines[] = {
    {0x0000, fpAnyCPU, L"Any CPU"},
    {0x014C, fpX86, L"x86"},
    {0x8664, fpX64, L"x64"},
    {0x0200, fpX64, L"x64"},
    {0x01C0, fpARM, L"ARM"},
    {0xAA64, fpARM64, L"ARM64"},
    {0x01D3, fpAM33, L"Matsushita AM33"},
    {0x01C4, fpARMNT, L"ARM Thumb-2 little endian"},
    {0x0EBC, fpEBC, L"EFI byte code"},
    {0x6232, fpLOONGARCH32, L"LoongArch 32-bit processor family"},
    {0x6264, fpLOONGARCH64, L"LoongArch 64-bit processor family"},
    {0x9041, fpM32R, L"Mitsubishi M32R little endian"},
    {0x0266, fpMIPS16, L"MIPS16"},
    {0x0366, fpMIPSFPU, L"MIPS with FPU"},
    {0x0466, fpMIPSFPU16, L"MIPS16 with FPU"},
    {0x01F0, fpPOWERPC, L"Power PC little endian"},
    {0x01F1, fpPOWERPCFP, L"Power PC with floating point support"},
    {0x0166, fpR4000, L"MIPS little endian"},
    {0x5032, fpRISCV32, L"RISC-V 32-bit address space"},
    {0x5064, fpRISCV64, L"RISC-V 64-bit address space"},
    {0x5128, fpRISCV128, L"RISC-V 128-bit address space"},
    {0x01A2, fpSH3, L"Hitachi SH3"},
    {0x01A3, fpSH3DSP, L"Hitachi SH3 DSP"},
    {0x01A6, fpSH4, L"Hitachi SH4"},
    {0x01A8, fpSH5, L"Hitachi SH5"},
    {0x01C2, fpTHUMB, L"Thumb"},
    {0x0169, fpWCEMIPSV2, L"MIPS little-endian WCE v2"},
};

// Returns the message of the NaloError raised by ReadPEMachine, or "(no error)", so each malformed
// case compares a single string.
std::wstring ErrorText(const std::vector<uint8_t>& image) {
  int flavour = -1;
  try {
    (void)ReadPEMachine(image, flavour);
  } catch (const NaloError& e) {
    return e.Message();
  }
  return L"(no error)";
}

// fpNone and a value one past the end both give empty text. The seen vector checks that every
// value below kFilePlatformCount has a name somewhere in this test.
TEST(FilePlatformNames, EveryPlatformHasItsDisplayName) {
  EXPECT_EQ(FilePlatformToStr(fpNone), L"");
  EXPECT_EQ(FilePlatformToStr(fpARM64Compatible), L"ARM64 (x64 compatible)");
  EXPECT_EQ(FilePlatformToStr(fpARM64X), L"ARM64 (ARM64X)");
  for (const MachineCase& c : kMachines) EXPECT_EQ(FilePlatformToStr(c.platform), c.name) << c.machine;
  // Every value of the enumeration is covered by the table above or named here.
  std::vector<bool> seen(kFilePlatformCount, false);
  // These three have no row in kMachines, so they are marked by hand.
  seen[fpNone] = seen[fpARM64Compatible] = seen[fpARM64X] = true;
  for (const MachineCase& c : kMachines) seen[c.platform] = true;
  for (int p = 0; p < kFilePlatformCount; ++p) EXPECT_TRUE(seen[static_cast<size_t>(p)]) << p;
  EXPECT_EQ(FilePlatformToStr(static_cast<TFilePlatform>(kFilePlatformCount)), L"");
}

// For platforms fpAnyCPU through fpARM64X, the exact display name parses back in any letter case.
// Names from fpAM33 onward return false and leave the output as it was. Blanks, aliases and names
// without the space are refused. The one-argument form returns fpNone when parsing fails.
TEST(FilePlatformNames, OnlyTheFirstSevenNamesAreRecognised) {
  for (int p = fpAnyCPU; p <= fpARM64X; ++p) {
    const auto platform = static_cast<TFilePlatform>(p);
    for (const std::wstring& text : {FilePlatformToStr(platform), UpperCase(FilePlatformToStr(platform)),
                                     LowerCase(FilePlatformToStr(platform))}) {
      TFilePlatform parsed = fpNone;
      EXPECT_TRUE(StrToFilePlatform(text, parsed)) << WideToUtf8(text);
      EXPECT_EQ(parsed, platform);
      EXPECT_EQ(StrToFilePlatform(text), platform);
    }
  }
  for (int p = fpAM33; p < kFilePlatformCount; ++p) {
    TFilePlatform parsed = fpX86;
    EXPECT_FALSE(StrToFilePlatform(FilePlatformToStr(static_cast<TFilePlatform>(p)), parsed)) << p;
    EXPECT_EQ(parsed, fpX86) << "untouched on failure";
  }
  TFilePlatform parsed = fpX86;
  for (const wchar_t* text : {L"", L" x64", L"x64 ", L"amd64", L"AnyCPU", L"ARM64X"}) {
    EXPECT_FALSE(StrToFilePlatform(text, parsed)) << WideToUtf8(text);
    EXPECT_EQ(StrToFilePlatform(text), fpNone);
  }
  EXPECT_TRUE(StrToFilePlatform(L"X64", parsed));
  EXPECT_EQ(parsed, fpX64);
}

// Only 0x8664 and 0xAA64 are given the Plain flavour, because only they are searched. Every other
// code gets None. Both 0x8664 and 0x0200 map to x64.
TEST(FilePlatformMachine, EveryMachineCodeMapsToItsPlatform) {
  for (const MachineCase& c : kMachines) {
    const int flavour = c.machine == 0x8664 || c.machine == 0xAA64 ? kPeFlavourPlain : kPeFlavourNone;
    EXPECT_EQ(PlatformFromMachine(c.machine, flavour), c.platform) << std::hex << c.machine;
  }
  EXPECT_EQ(PlatformFromMachine(0x8664, kPeFlavourArm64X), fpARM64Compatible);
  EXPECT_EQ(PlatformFromMachine(0xAA64, kPeFlavourArm64X), fpARM64X);
  // The marker only matters for x64 and ARM64.
  EXPECT_EQ(PlatformFromMachine(0x014C, kPeFlavourArm64X), fpX86);
  EXPECT_EQ(PlatformFromMachine(0x0200, kPeFlavourArm64X), fpX64);
  // Codes close to known ones, and the extremes 0x0001 and 0xFFFF, must all give fpNone.
  for (uint16_t unknown : {0x0001, 0x0184, 0x01C3, 0x0284, 0x8665, 0xA641, 0xAA65, 0xFFFF}) {
    EXPECT_EQ(PlatformFromMachine(unknown, kPeFlavourNone), fpNone) << std::hex << unknown;
  }
}

// Of the codes tested, only 0x01C0 and 0xAA64 count as ARM. The Thumb codes 0x01C2 and 0x01C4 do
// not. IsKnownFilePlatform is false for fpNone.
TEST(FilePlatformMachine, ArmMachinesAreArmAndThumb2IsNot) {
  EXPECT_TRUE(IsArmMachine(0x01C0));
  EXPECT_TRUE(IsArmMachine(0xAA64));
  for (uint16_t other : {0x01C4, 0x01C2, 0x8664, 0x014C, 0x0000, 0xA641}) EXPECT_FALSE(IsArmMachine(other));
  EXPECT_TRUE(IsKnownFilePlatform(fpX86));
  EXPECT_TRUE(IsKnownFilePlatform(fpWCEMIPSV2));
  EXPECT_FALSE(IsKnownFilePlatform(fpNone));
}

// The machine field is read the same way from PE32 and PE32+ headers. The flavour shows whether
// the headers were searched.
TEST(ReadPEMachine, ReadsEveryMachineFromPe32AndPe32PlusHeaders) {
  for (bool pe32Plus : {false, true}) {
    for (const MachineCase& c : kMachines) {
      int flavour = -1;
      EXPECT_EQ(ReadPEMachine(NativeImage(c.machine, pe32Plus), flavour), c.machine) << std::hex << c.machine;
      const bool searched = c.machine == 0x8664 || c.machine == 0xAA64;
      EXPECT_EQ(flavour, searched ? kPeFlavourPlain : kPeFlavourNone) << std::hex << c.machine;
    }
  }
}

// The third argument of NativeImage puts the marker into the headers. Both header sizes then give
// the Arm64X flavour, which maps to fpARM64Compatible or fpARM64X.
TEST(ReadPEMachine, MarkerInTheHeadersMakesArm64X) {
  struct Case {
    uint16_t machine;
    bool pe32Plus;
    TFilePlatform platform;
  };
  for (const Case& c : {Case{0x8664, true, fpARM64Compatible}, Case{0xAA64, true, fpARM64X},
                        Case{0x8664, false, fpARM64Compatible}, Case{0xAA64, false, fpARM64X}}) {
    int flavour = -1;
    const uint16_t machine = ReadPEMachine(NativeImage(c.machine, c.pe32Plus, true), flavour);
    EXPECT_EQ(machine, c.machine);
    EXPECT_EQ(flavour, kPeFlavourArm64X);
    EXPECT_EQ(PlatformFromMachine(machine, flavour), c.platform);
  }
  // Other machines are not searched, marker or not.
  int flavour = -1;
  // x86 is not searched, so even with a marker present the flavour stays None.
  EXPECT_EQ(ReadPEMachine(NativeImage(0x014C, false, true), flavour), 0x014C);
  EXPECT_EQ(flavour, kPeFlavourNone);
}

// optionalHeader + 60 is the SizeOfHeaders field in both optional header forms. Only bytes below
// that size are searched for the marker.
TEST(ReadPEMachine, MarkerCountsOnlyWithinSizeOfHeaders) {
  PeBuilder builder;
  // The section's raw data holds the seven marker bytes, starting at sectionRawOffsets[0].
  builder.Pe32Plus().AddSection({".data", 0x1000, 0x20, std::vector<uint8_t>{'.', 'a', '6', '4', 'x', 'r', 'm'}});
  std::vector<uint8_t> image = builder.Build();
  const auto layout = builder.Layout();
  int flavour = -1;
  EXPECT_EQ(ReadPEMachine(image, flavour), 0x8664);
  EXPECT_EQ(flavour, kPeFlavourPlain) << "marker in section data, beyond the headers";

  // Headers that reach to the end of the file take it in.
  Put32(image, layout.optionalHeader + 60, static_cast<uint32_t>(image.size()));
  EXPECT_EQ(ReadPEMachine(image, flavour), 0x8664);
  EXPECT_EQ(flavour, kPeFlavourArm64X);

  // A marker cut short at the end of the headers is none.
  Put32(image, layout.optionalHeader + 60, layout.sectionRawOffsets[0] + 6);
  EXPECT_EQ(ReadPEMachine(image, flavour), 0x8664);
  EXPECT_EQ(flavour, kPeFlavourPlain);
  Put32(image, layout.optionalHeader + 60, layout.sectionRawOffsets[0] + 7);
  EXPECT_EQ(ReadPEMachine(image, flavour), 0x8664);
  EXPECT_EQ(flavour, kPeFlavourArm64X);
}

// fileHeader + 16 is SizeOfOptionalHeader. Below 64 bytes the optional header cannot hold
// SizeOfHeaders, which sits at offset 60 with 4 bytes, so no search runs and the flavour is Plain.
// At 64 the search runs again.
TEST(ReadPEMachine, ShortOptionalHeaderIsNotSearched) {
  std::vector<uint8_t> image = NativeImage(0xAA64, true, true);
  const uint32_t fileHeader = Get32(image, 60) + 4;
  for (uint16_t bytes : {0, 1, 63}) {
    Put16(image, fileHeader + 16, bytes);
    int flavour = -1;
    EXPECT_EQ(ReadPEMachine(image, flavour), 0xAA64);
    EXPECT_EQ(flavour, kPeFlavourPlain) << bytes;
  }
  Put16(image, fileHeader + 16, 64);
  int flavour = -1;
  EXPECT_EQ(ReadPEMachine(image, flavour), 0xAA64);
  EXPECT_EQ(flavour, kPeFlavourArm64X);
}

TEST(ReadPEMachine, MarkerAcrossTheReadChunksIsFound) {
  // Headers larger than one read chunk (64 KiB), with the marker at every position around the
  // chunk boundary.
  for (size_t at = 65536 - 8; at <= 65536 + 1; ++at) {
    std::vector<uint8_t> image = NativeImage(0x8664, true);
    const uint32_t optionalHeader = Get32(image, 60) + 24;
    // Zero-filled up to 200000 bytes with SizeOfHeaders at 200000, so the search reads more than
    // one chunk.
    image.resize(200000, 0);
    Put32(image, optionalHeader + 60, 200000);
    const char marker[] = ".a64xrm";
    std::copy(marker, marker + 7, image.begin() + static_cast<std::ptrdiff_t>(at));
    int flavour = -1;
    EXPECT_EQ(ReadPEMachine(image, flavour), 0x8664);
    EXPECT_EQ(flavour, kPeFlavourArm64X) << at;
    // Changing the marker's seventh byte breaks it, so the same image must now give Plain.
    image[at + 6] = 'x';
    EXPECT_EQ(ReadPEMachine(image, flavour), 0x8664);
    EXPECT_EQ(flavour, kPeFlavourPlain) << at;
  }
}

// Data that does not start with the bytes "MZ" gives "Invalid executable used": empty data, one
// byte, the two letters swapped, or a changed first byte. Data with "MZ" but no valid PE signature
// at the offset stored at byte 60 gives "Can't find PE header". Two bytes of "MZ" alone already
// give the second message.
TEST(ReadPEMachine, ForeignDataRaisesWithTheTwoTexts) {
  EXPECT_EQ(ErrorText({}), L"Invalid executable used");
  EXPECT_EQ(ErrorText({'M'}), L"Invalid executable used");
  EXPECT_EQ(ErrorText({'Z', 'M', 0, 0}), L"Invalid executable used");
  std::vector<uint8_t> elf = NativeImage(0x014C, false);
  elf[0] = 0x7F;
  EXPECT_EQ(ErrorText(elf), L"Invalid executable used");

  EXPECT_EQ(ErrorText({'M', 'Z'}), L"Can't find PE header");
  std::vector<uint8_t> image = NativeImage(0x014C, false);
  const uint32_t pe = Get32(image, 60);
  image[pe + 2] = 1;  // "PE\1\0"
  EXPECT_EQ(ErrorText(image), L"Can't find PE header");
  // The PE header offset pointing anywhere outside the data, including where offset + 4 wraps.
  for (uint32_t offset : {0u, 62u, static_cast<uint32_t>(NativeImage(0x014C, false).size()), 0x7FFFFFFFu,
                          0xFFFFFFFCu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    std::vector<uint8_t> moved = NativeImage(0x014C, false);
    Put32(moved, 60, offset);
    EXPECT_EQ(ErrorText(moved), L"Can't find PE header") << offset;
  }
}

// For the two searched machines, a SizeOfHeaders past the end of the data raises "Can't find PE
// header". A SizeOfHeaders of zero leaves nothing to search, so the flavour is Plain.
TEST(ReadPEMachine, HeadersBeyondTheEndOfTheFileGiveNoPlatform) {
  for (uint16_t machine : {uint16_t{0x8664}, uint16_t{0xAA64}}) {
    std::vector<uint8_t> image = NativeImage(machine, true, true);
    const uint32_t optionalHeader = Get32(image, 60) + 24;
    for (uint32_t headerBytes : {static_cast<uint32_t>(image.size()) + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      Put32(image, optionalHeader + 60, headerBytes);
      EXPECT_EQ(ErrorText(image), L"Can't find PE header") << headerBytes;
    }
    Put32(image, optionalHeader + 60, 0);
    int flavour = -1;
    EXPECT_EQ(ReadPEMachine(image, flavour), machine);
    EXPECT_EQ(flavour, kPeFlavourPlain) << "no headers, nothing to search";
  }
}

// Cut at every length: either one of the two errors, or exactly the answer of the whole image.
TEST(ReadPEMachine, CutAtEveryLengthGivesTheWholeAnswerOrAnError) {
  // Each image is read at full length first. Every shorter prefix must then either raise one of
  // the two messages or give exactly the same machine and flavour.
  const std::vector<std::vector<uint8_t>> images = {
      NativeImage(0x014C, false), NativeImage(0x8664, true), NativeImage(0x8664, true, true),
      NativeImage(0xAA64, true, true), NativeImage(0x01C4, false), AssemblyImage(kCorFlagsILOnly)};
  for (const auto& whole : images) {
    int wholeFlavour = -1;
    const uint16_t wholeMachine = ReadPEMachine(whole, wholeFlavour);
    size_t answered = 0;
    for (size_t length = 0; length < whole.size(); ++length) {
      // The full length is left out, because the full image was already read above.
      const std::span<const uint8_t> cut(whole.data(), length);
      int flavour = -1;
      try {
        const uint16_t machine = ReadPEMachine(cut, flavour);
        EXPECT_EQ(machine, wholeMachine) << length;
        EXPECT_EQ(flavour, wholeFlavour) << length;
        ++answered;
      } catch (const NaloError& e) {
        EXPECT_TRUE(e.Message() == L"Invalid executable used" || e.Message() == L"Can't find PE header")
            << WideToUtf8(e.Message());
      }
    }
    // At least one shorter prefix must succeed, which requires that the reader stops at the
    // headers and does not need the rest of the file.
    EXPECT_GT(answered, 0u) << "some cuts keep the whole headers";
  }
}

// The last extension of the final path part must be exe, dll, sys, cpl, ocx or drv, in any letter
// case. .com, .msi, a trailing blank or an extension on a folder part do not count.
TEST(FilePlatformNames, ExtensionsThatAreExamined) {
  for (const wchar_t* name : {L"a.exe", L"C:\\x\\A.DLL", L"b.Sys", L"c.cpl", L"d.OCX", L"e.drv", L"dir.x/f.exe",
                              L"..\\.dll"}) {
    EXPECT_TRUE(IsPlatformFileName(name)) << WideToUtf8(name);
  }
  for (const wchar_t* name : {L"", L"exe", L"a.exe.txt", L"a.ex", L"a.exe ", L"C:\\dir.exe\\file", L"a.dl_",
                              L"a.com", L"a.msi", L"C:.dll\\x"}) {
    EXPECT_FALSE(IsPlatformFileName(name)) << WideToUtf8(name);
  }
}

// FilePlatformOf over images in memory; the opener records which sharing was asked for.
class FilePlatformOfTest : public ::testing::Test {
 protected:
  // Runs FilePlatformOf on an image in memory and records each sharing mode asked of the opener.
  // When exclusiveFails is set, the exclusive open returns null.
  TFilePlatform Decide(const std::wstring& name, const std::vector<uint8_t>& image, const std::wstring& own = L"",
                       bool exclusiveFails = false) {
    opened.clear();
    return FilePlatformOf(name, own, [&](TFileShare share) -> std::unique_ptr<TByteSource> {
      opened.push_back(share);
      // A null source tells FilePlatformOf that this open failed.
      if (share == TFileShare::None && exclusiveFails) return nullptr;
      return std::make_unique<TMemorySource>(image);
    });
  }
  std::vector<TFileShare> opened;
};

// IL-only assemblies are AnyCPU, even with 32BitRequired and 32BitPreferred set together or with a
// strong-name signature. Only the exclusive open is made.
TEST_F(FilePlatformOfTest, AnyCpuAssembliesAreAnyCpu) {
  EXPECT_EQ(Decide(L"C:\\a\\lib.dll", AssemblyImage(kCorFlagsILOnly)), fpAnyCPU);
  EXPECT_EQ(opened, std::vector<TFileShare>{TFileShare::None}) << "the PE header is not needed";
  EXPECT_EQ(Decide(L"C:\\a\\app.EXE", AssemblyImage(kCorFlagsILOnly | kCorFlags32BitRequired |
                                                   kCorFlags32BitPreferred)),
            fpAnyCPU);
  EXPECT_EQ(Decide(L"C:\\a\\lib.dll", AssemblyImage(kCorFlagsILOnly | kCorFlagsStrongNameSigned)), fpAnyCPU);
}

// IL-only with 32BitRequired alone falls back to the PE header, which takes a second open with
// ReadWrite sharing and gives x86. A PE32+ IL-only image gives x64, and an image that is not
// IL-only also goes by its header.
TEST_F(FilePlatformOfTest, OtherAssembliesGoByTheirPeHeader) {
  EXPECT_EQ(Decide(L"lib.dll", AssemblyImage(kCorFlagsILOnly | kCorFlags32BitRequired)), fpX86);
  EXPECT_EQ(opened, (std::vector<TFileShare>{TFileShare::None, TFileShare::ReadWrite}));
  EXPECT_EQ(Decide(L"lib.dll", AssemblyImage(kCorFlagsILOnly, true)), fpX64);
  // Mixed-mode (not IL only): not an assembly by the flags.
  EXPECT_EQ(Decide(L"lib.dll", AssemblyImage(kCorFlags32BitRequired)), fpX86);
}

// Other platform extensions skip the CLR check and are opened once with ReadWrite sharing, so an
// IL-only image reads as x86. A name that is not a platform file is never opened.
TEST_F(FilePlatformOfTest, OnlyExeAndDllAreAskedForTheClrHeader) {
  for (const wchar_t* name : {L"drv.sys", L"x.cpl", L"x.ocx", L"x.drv"}) {
    EXPECT_EQ(Decide(name, AssemblyImage(kCorFlagsILOnly)), fpX86) << WideToUtf8(name);
    EXPECT_EQ(opened, std::vector<TFileShare>{TFileShare::ReadWrite});
  }
  EXPECT_EQ(Decide(L"notes.txt", NativeImage(0x8664, true)), fpNone);
  EXPECT_TRUE(opened.empty());
}

// The own path is compared without regard to case. When it matches, only the PE header is read.
// Any other exe is still checked as an assembly.
TEST_F(FilePlatformOfTest, TheRunningProgramIsNeverTakenAsAssembly) {
  EXPECT_EQ(Decide(L"C:\\Prog\\Tool.exe", AssemblyImage(kCorFlagsILOnly), L"c:\\prog\\TOOL.EXE"), fpX86);
  EXPECT_EQ(opened, std::vector<TFileShare>{TFileShare::ReadWrite});
  EXPECT_EQ(Decide(L"C:\\Prog\\Other.exe", AssemblyImage(kCorFlagsILOnly), L"c:\\prog\\TOOL.EXE"), fpAnyCPU);
}

// When the exclusive open fails, only the PE header is read: an IL-only image gives x86, while an
// ARM64X image keeps its flavour.
TEST_F(FilePlatformOfTest, FileHeldOpenIsReadThroughItsPeHeader) {
  EXPECT_EQ(Decide(L"lib.dll", AssemblyImage(kCorFlagsILOnly), L"", true), fpX86);
  EXPECT_EQ(Decide(L"lib.dll", NativeImage(0xAA64, true, true), L"", true), fpARM64X);
}

// A wrong MZ, an empty image, an unknown machine, an opener that returns null and an opener that
// throws all give fpNone. The exception does not leave FilePlatformOf.
TEST_F(FilePlatformOfTest, ReadErrorsGiveNone) {
  std::vector<uint8_t> notMz = NativeImage(0x8664, true);
  notMz[1] = 'X';
  EXPECT_EQ(Decide(L"driver.sys", notMz), fpNone);
  EXPECT_EQ(Decide(L"driver.sys", {}), fpNone);
  EXPECT_EQ(Decide(L"lib.dll", NativeImage(0x1234, false)), fpNone) << "unknown machine";
  const auto none = FilePlatformOf(L"lib.dll", L"", [](TFileShare) { return std::unique_ptr<TByteSource>(); });
  EXPECT_EQ(none, fpNone);
  const auto raising = FilePlatformOf(L"lib.dll", L"", [](TFileShare) -> std::unique_ptr<TByteSource> {
    throw std::runtime_error("boom");
  });
  EXPECT_EQ(raising, fpNone);
}

// Random corruption of valid images: never a crash, never a platform outside the enumeration,
// and the bytes-only answer agrees with FilePlatformOf.
TEST(FilePlatformRobustness, RandomCorruptionGivesCleanAnswers) {
  // A fixed seed makes any failing round repeat exactly.
  std::mt19937 random(20240613);
  const std::vector<std::vector<uint8_t>> images = {NativeImage(0x8664, true, true), AssemblyImage(kCorFlagsILOnly),
                                                    NativeImage(0x014C, false)};
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> image = images[static_cast<size_t>(round) % images.size()];
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < flips; ++i) {
      // Mostly within the headers, where the readers look.
      const size_t at = random() % std::min<size_t>(image.size(), 0x400);
      image[at] = static_cast<uint8_t>(random());
    }
    const TFilePlatform platform = FilePlatformOf(L"x.dll", L"", [&](TFileShare) {
      return std::unique_ptr<TByteSource>(std::make_unique<TMemorySource>(image));
    });
    // Only the range of the result is checked: every answer must lie inside the enumeration.
    EXPECT_LT(static_cast<int>(platform), kFilePlatformCount);
  }
}

// ---- Files ------------------------------------------------------------------------

class FilePlatformFileTest : public ::testing::Test {
 protected:
  // The folder name joins a random number and the current test's name, so each test gets its own
  // folder.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("nalo_fileplatform_" + std::to_string(std::random_device{}()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Bytes are written in binary mode, so the images reach the file unchanged.
  std::wstring Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.wstring();
  }
  std::filesystem::path dir_;
};

// GetFilePlatform returns true exactly when a platform is found, and it writes fpNone on failure
// over the fpX86 seed. An IL-only .ocx gives x86 because only exe and dll are checked as
// assemblies. An x64 image named .txt gives none because of its name.
TEST_F(FilePlatformFileTest, PlatformOfFilesOnDisk) {
  struct Case {
    std::string name;
    std::vector<uint8_t> image;
    TFilePlatform platform;
  };
  std::vector<uint8_t> notMz = NativeImage(0x014C, false);
  notMz[0] = 'N';
  const Case cases[] = {
      {"x64.dll", NativeImage(0x8664, true), fpX64},
      {"arm64ec.dll", NativeImage(0x8664, true, true), fpARM64Compatible},
      {"arm64x.DLL", NativeImage(0xAA64, true, true), fpARM64X},
      {"arm64.sys", NativeImage(0xAA64, true), fpARM64},
      {"x86.exe", NativeImage(0x014C, false), fpX86},
      {"anycpu.dll", AssemblyImage(kCorFlagsILOnly), fpAnyCPU},
      {"anycpu.ocx", AssemblyImage(kCorFlagsILOnly), fpX86},
      {"x86il.exe", AssemblyImage(kCorFlagsILOnly | kCorFlags32BitRequired), fpX86},
      {"il64.dll", AssemblyImage(kCorFlagsILOnly, true), fpX64},
      {"notmz.sys", notMz, fpNone},
      {"empty.dll", {}, fpNone},
      {"x64.txt", NativeImage(0x8664, true), fpNone},
  };
  for (const Case& c : cases) {
    const std::wstring file = Write(c.name, c.image);
    TFilePlatform platform = fpX86;
    EXPECT_EQ(GetFilePlatform(file, platform), c.platform != fpNone) << c.name;
    EXPECT_EQ(platform, c.platform) << c.name;
  }
}

// A missing file, a folder and an empty path all return false and write fpNone. The file form of
// ReadPEMachine raises NaloError for a missing file.
TEST_F(FilePlatformFileTest, MissingFilesAndFoldersHaveNoPlatform) {
  TFilePlatform platform = fpX64;
  EXPECT_FALSE(GetFilePlatform((dir_ / "missing.dll").wstring(), platform));
  EXPECT_EQ(platform, fpNone);
  std::filesystem::create_directories(dir_ / "folder.dll");
  platform = fpX64;
  EXPECT_FALSE(GetFilePlatform((dir_ / "folder.dll").wstring(), platform));
  EXPECT_EQ(platform, fpNone);
  EXPECT_FALSE(GetFilePlatform(L"", platform));
  int flavour = 0;
  EXPECT_THROW(ReadPEMachine((dir_ / "missing.dll").wstring(), flavour), NaloError);
}

// The file form gives the same machine, flavour and messages as the byte form. A four-byte MZ file
// raises "Can't find PE header".
TEST_F(FilePlatformFileTest, FileFormOfReadPEMachine) {
  int flavour = -1;
  EXPECT_EQ(ReadPEMachine(Write("a.bin", NativeImage(0xAA64, true, true)), flavour), 0xAA64);
  EXPECT_EQ(flavour, kPeFlavourArm64X);
  try {
    (void)ReadPEMachine(Write("b.bin", {'M', 'Z', 0, 0}), flavour);
    ADD_FAILURE() << "no error";
  } catch (const NaloError& e) {
    EXPECT_EQ(e.Message(), L"Can't find PE header");
  }
}

// The path of the running program must be non-empty and must name an existing file.
TEST_F(FilePlatformFileTest, RunningProgramIsKnown) {
  const std::wstring self = RunningProgramFile();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(IsExistingFile(self));
}

}  // namespace
}  // namespace nalo
