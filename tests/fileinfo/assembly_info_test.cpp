/*
 * Checks how TCorFlagsReader turns a PE image into a runtime version, a processor architecture and
 * CLR flag facts, and how TAssemblyInfo derives IsAssembly and a target from such a reader. A
 * reader is built either directly from version, flags and optional-header magic, or through
 * ReadAssemblyMetaData from a byte span, a stream or a file path. Images come from PeBuilder,
 * AssemblyImage and NativeImage and are then damaged with Put16 and Put32 at PE header offsets.
 * Malformed input yields a null reader rather than a partial one; only a null stream raises an
 * error.
 */
#include "fileinfo/assembly_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "support/pe_builder.h"

namespace nalo {
namespace {

using test::AssemblyImage;
using test::Get32;
using test::NativeImage;
using test::PeBuilder;
using test::Put16;
using test::Put32;

// The three targets as CLR header flag sets: IL only, IL plus 32-bit required, and both plus
// 32-bit preferred.
constexpr uint32_t kAnyCpu = kCorFlagsILOnly;
constexpr uint32_t kX86 = kCorFlagsILOnly | kCorFlags32BitRequired;
constexpr uint32_t kAnyCpuPref32 = kCorFlagsILOnly | kCorFlags32BitRequired | kCorFlags32BitPreferred;

// Runs the span form of the reader over a whole image; a null pointer means no reader.
std::unique_ptr<TCorFlagsReader> Read(const std::vector<uint8_t>& image) {
  return TCorFlagsReader::ReadAssemblyMetaData(std::span<const uint8_t>(image));
}

// One value holding every reader fact, so a single comparison covers them all and a failure prints
// the case.
struct Facts {
  int major, minor;
  TProcessorArchitecture architecture;
  bool pureIL, req, pref, isSigned;
  bool operator==(const Facts&) const = default;
};

Facts FactsOf(const TCorFlagsReader& r) {
  return {r.MajorRuntimeVersion(), r.MinorRuntimeVersion(), r.ProcessorArchitecture(), r.IsPureIL(),
          r.Is32BitReq(),         r.Is32BitPref(),         r.IsSigned()};
}

// Architecture: PE32+ always gives paAmd64. Otherwise IL only without 32-bit required gives
// paMSIL, and anything else gives paX86. Each boolean mirrors its own flag bit, so all-ones sets
// all four.
TEST(CorFlagsReader, CreateDecodesTheFlags) {
  struct Case {
    uint32_t flags;
    uint16_t format;
    TProcessorArchitecture architecture;
    bool pureIL, req, pref, isSigned;
  };
  // The 0x107 case shows that the constructor does not validate the magic: any value other than
  // PE32+ is read as PE32.
  const Case cases[] = {
      {0, kPeFormat32, paX86, false, false, false, false},
      {kAnyCpu, kPeFormat32, paMSIL, true, false, false, false},
      {kX86, kPeFormat32, paX86, true, true, false, false},
      {kAnyCpuPref32, kPeFormat32, paX86, true, true, true, false},
      {kAnyCpu | kCorFlagsStrongNameSigned, kPeFormat32, paMSIL, true, false, false, true},
      {kCorFlags32BitRequired, kPeFormat32, paX86, false, true, false, false},
      {kAnyCpu, kPeFormat32Plus, paAmd64, true, false, false, false},
      {kX86, kPeFormat32Plus, paAmd64, true, true, false, false},
      {0, kPeFormat32Plus, paAmd64, false, false, false, false},
      {kAnyCpu, 0x107, paMSIL, true, false, false, false},  // only 0x20B is PE32+
      {0xFFFFFFFF, kPeFormat32, paX86, true, true, true, true},
  };
  for (const Case& c : cases) {
    const TCorFlagsReader r(4, 5, c.flags, c.format);
    EXPECT_EQ(FactsOf(r), (Facts{4, 5, c.architecture, c.pureIL, c.req, c.pref, c.isSigned}))
        << std::hex << c.flags << " " << c.format;
  }
}

// IsAssembly follows the IL-only bit alone, while the target comes from the required and preferred
// bits plus the format, even for native images. Preferred without required, or 32-bit required on
// PE32+, gives atNone.
TEST(AssemblyInfo, TargetAndAssemblyFromTheReader) {
  struct Case {
    uint32_t flags;
    uint16_t format;
    bool isAssembly;
    TAssemblyTarget target;
  };
  const Case cases[] = {
      {kAnyCpu, kPeFormat32, true, atAnyCPU},
      {kAnyCpu | kCorFlagsStrongNameSigned, kPeFormat32, true, atAnyCPU},
      {kX86, kPeFormat32, true, atX86},
      {kAnyCpuPref32, kPeFormat32, true, atAnyCPUPref32},
      {kAnyCpu | kCorFlags32BitPreferred, kPeFormat32, true, atNone},  // preferred without required
      {kAnyCpu, kPeFormat32Plus, true, atX64},
      {kX86, kPeFormat32Plus, true, atNone},
      {0, kPeFormat32, false, atNone},        // native PE32
      {0, kPeFormat32Plus, false, atX64},     // native PE32+
      {kCorFlags32BitRequired, kPeFormat32, false, atX86},
      {kCorFlags32BitRequired | kCorFlags32BitPreferred, kPeFormat32, false, atAnyCPUPref32},
  };
  for (const Case& c : cases) {
    const TCorFlagsReader r(2, 5, c.flags, c.format);
    EXPECT_EQ(TAssemblyInfo::IsAssembly(&r), c.isAssembly) << std::hex << c.flags << " " << c.format;
    EXPECT_EQ(TAssemblyInfo::GetTarget(&r), c.target) << std::hex << c.flags << " " << c.format;
  }
  // Both helpers accept a null reader and answer as for a non-assembly.
  EXPECT_FALSE(TAssemblyInfo::IsAssembly(static_cast<const TCorFlagsReader*>(nullptr)));
  EXPECT_EQ(TAssemblyInfo::GetTarget(static_cast<const TCorFlagsReader*>(nullptr)), atNone);
}

// AssemblyImage writes runtime version 4.5, which the reader returns from the CLR header found
// through the section table.
TEST(CorFlagsReader, ReadsTheClrHeaderOfEachKindOfAssembly) {
  struct Case {
    uint32_t flags;
    bool pe32Plus;
    TProcessorArchitecture architecture;
    TAssemblyTarget target;
  };
  const Case cases[] = {
      {kAnyCpu, false, paMSIL, atAnyCPU},
      {kX86, false, paX86, atX86},
      {kAnyCpuPref32, false, paX86, atAnyCPUPref32},
      {kAnyCpu, true, paAmd64, atX64},
      {kAnyCpu | kCorFlagsStrongNameSigned, false, paMSIL, atAnyCPU},
  };
  for (const Case& c : cases) {
    auto reader = Read(AssemblyImage(c.flags, c.pe32Plus));
    ASSERT_TRUE(reader) << std::hex << c.flags;
    EXPECT_EQ(reader->MajorRuntimeVersion(), 4);
    EXPECT_EQ(reader->MinorRuntimeVersion(), 5);
    EXPECT_EQ(reader->ProcessorArchitecture(), c.architecture);
    EXPECT_EQ(reader->IsSigned(), (c.flags & kCorFlagsStrongNameSigned) != 0);
    EXPECT_TRUE(TAssemblyInfo::IsAssembly(reader.get()));
    EXPECT_EQ(TAssemblyInfo::GetTarget(reader.get()), c.target);
  }
}

// A valid native image still gives a reader, with version 0.0 and no flags; the architecture
// follows the format, PE32+ being paAmd64.
TEST(CorFlagsReader, NativeImagesGiveAnEmptyReader) {
  for (bool pe32Plus : {false, true}) {
    auto reader = Read(NativeImage(pe32Plus ? 0x8664 : 0x014C, pe32Plus));
    ASSERT_TRUE(reader);
    EXPECT_EQ(FactsOf(*reader), (Facts{0, 0, pe32Plus ? paAmd64 : paX86, false, false, false, false}));
    EXPECT_FALSE(TAssemblyInfo::IsAssembly(reader.get()));
  }
}

// The builder writes 0 at offset 60, which the reader treats as a PE header at 128; the CLR header
// is still found there.
TEST(CorFlagsReader, ZeroPeOffsetCountsAs128) {
  PeBuilder builder;
  builder.PeHeaderOffset(0).AddSection({".rsrc", 0x1000, 0x20, {}}).Clr({4, 0, kX86});
  const auto image = builder.Build();
  ASSERT_EQ(Get32(image, 60), 0u);
  auto reader = Read(image);
  ASSERT_TRUE(reader);
  EXPECT_EQ(TAssemblyInfo::GetTarget(reader.get()), atX86);
}

// Offset 60 holds a 4-byte value, so fewer than 64 bytes cannot even name a PE header.
TEST(CorFlagsReader, ShortOrForeignDataGivesNone) {
  EXPECT_FALSE(Read({}));
  EXPECT_FALSE(Read(std::vector<uint8_t>(63, 0)));
  // 64 zero bytes: offset 0 counts as 128, and 128 + 256 bytes are not there.
  EXPECT_FALSE(Read(std::vector<uint8_t>(64, 0)));

  std::vector<uint8_t> image = AssemblyImage(kAnyCpu);
  const uint32_t pe = Get32(image, 60);
  {
    auto bad = image;
    bad[pe] = 'X';
    EXPECT_FALSE(Read(bad)) << "signature";
  }
  // Only the PE32 and PE32+ magics are accepted while reading, so 0x107 fails here although the
  // constructor above took it.
  for (uint16_t magic : {0x0000, 0x0107, 0x010C, 0x020A, 0xFFFF}) {
    auto bad = image;
    Put16(bad, pe + 24, magic);
    EXPECT_FALSE(Read(bad)) << magic;
  }
  // The signature itself need not be "MZ"-prefixed: the reader only looks at offset 60 and on.
  {
    auto noMz = image;
    noMz[0] = 0;
    EXPECT_TRUE(Read(noMz));
  }
}

// The file must hold 256 bytes after the PE header offset. Cutting at pe + 256 is accepted and one
// byte less is not.
TEST(CorFlagsReader, PeHeaderMustLeave256Bytes) {
  std::vector<uint8_t> image = AssemblyImage(kAnyCpu);
  const uint32_t pe = Get32(image, 60);
  // Move the file's end right up to the limit: exactly 256 bytes after the PE header is enough
  // for a native image (no section table needed).
  std::vector<uint8_t> native = NativeImage(0x014C, false);
  native.resize(pe + 256);
  EXPECT_TRUE(Read(native));
  native.resize(pe + 255);
  EXPECT_FALSE(Read(native));
  // Huge offsets must fail rather than wrap around when 256 is added.
  for (uint32_t offset : {static_cast<uint32_t>(image.size()) - 255, 0x7FFFFFFFu, 0xFFFFFF00u, 0xFFFFFFFFu}) {
    auto moved = image;
    Put32(moved, 60, offset);
    EXPECT_FALSE(Read(moved)) << offset;
  }
}

// The second section table entry, 40 bytes after the first, holds the CLR header. Each block
// damages one field and expects no reader.
TEST(CorFlagsReader, LyingSectionTablesGiveNone) {
  PeBuilder builder;
  builder.AddSection({".rsrc", 0x1000, 0x20, std::vector<uint8_t>(0x20, 0)}).Clr({4, 5, kAnyCpu});
  const std::vector<uint8_t> image = builder.Build();
  const auto layout = builder.Layout();
  const uint32_t text = layout.sectionTable + 40;  // the CLR section's entry
  ASSERT_TRUE(Read(image));

  auto expectNone = [](std::vector<uint8_t> bad, const char* what) { EXPECT_FALSE(Read(bad)) << what; };
  {
    auto bad = image;
    // Offset 2 in the file header is the section count, and offset 16 below is the optional header
    // size, which decides where the section table starts.
    Put16(bad, layout.fileHeader + 2, 0xFFFF);
    expectNone(bad, "more sections than the file holds");
  }
  {
    auto bad = image;
    Put16(bad, layout.fileHeader + 2, 0);
    expectNone(bad, "no sections");
  }
  {
    auto bad = image;
    Put16(bad, layout.fileHeader + 16, 0xFFFF);
    expectNone(bad, "section table beyond the end");
  }
  {
    auto bad = image;
    Put32(bad, layout.clrDirectory, 0x00FFFFF0);
    expectNone(bad, "CLR RVA in no section");
  }
  {
    auto bad = image;
    // Offset 20 in a section entry is its raw data pointer, offset 8 its virtual size and offset
    // 12 its virtual address.
    Put32(bad, text + 20, 0xFFFFFFF8);
    expectNone(bad, "raw pointer near 4 GiB (8 bytes on, 32 bits would wrap to offset 0)");
  }
  {
    // A section from 0xFFFFF000 with 0x2000 bytes ends past 4 GiB: its end must not wrap to
    // 0x1000, or the RVA 0xFFFFF008 inside it would not be found.
    auto bad = image;
    // The first entry is turned into the high section and pointed at the CLR section's raw data,
    // so a resolved header reads the same flags.
    Put32(bad, layout.sectionTable + 12, 0xFFFFF000);
    Put32(bad, layout.sectionTable + 8, 0x2000);
    Put32(bad, layout.sectionTable + 20, layout.sectionRawOffsets[1]);
    Put32(bad, layout.clrDirectory, 0xFFFFF008);
    auto reader = Read(bad);
    ASSERT_TRUE(reader) << "the CLR header resolves through the high section";
    EXPECT_EQ(TAssemblyInfo::GetTarget(reader.get()), atAnyCPU);
  }
  {
    auto bad = image;
    // The raw pointer moves so close to the end that the CLR header's bytes run past the file.
    Put32(bad, text + 20, static_cast<uint32_t>(image.size()) - 8 - 19);
    expectNone(bad, "CLR header cut by the end of the file");
  }
  {
    auto bad = image;
    Put32(bad, text + 8, 0);
    expectNone(bad, "CLR section of virtual size 0");
  }
}

// The first section is made to overlap the CLR RVA 4 bytes into it, so the header is read at
// firstRaw + 4. Offset 16 there is the flags field and offset 4 is the major runtime version.
TEST(CorFlagsReader, FirstSectionThatHoldsTheRvaWins) {
  PeBuilder builder;
  builder.AddSection({".rsrc", 0x1000, 0x20, std::vector<uint8_t>(0x20, 0)}).Clr({4, 5, kAnyCpu});
  std::vector<uint8_t> image = builder.Build();
  const auto layout = builder.Layout();
  // Let the first section claim the CLR header's RVA too, with raw data holding other flags.
  const uint32_t clrRva = Get32(image, layout.clrDirectory);
  const uint32_t firstRaw = layout.sectionRawOffsets[0];
  Put32(image, layout.sectionTable + 12, clrRva - 4);  // virtual address
  Put32(image, layout.sectionTable + 8, 0x100);         // virtual size
  Put32(image, firstRaw + 4 + 16, kX86);                // flags as seen through the first section
  Put16(image, firstRaw + 4 + 4, 9);
  auto reader = Read(image);
  ASSERT_TRUE(reader);
  // Version 9 and x86 can only come from the first section's bytes, which proves the section table
  // is searched in order.
  EXPECT_EQ(reader->MajorRuntimeVersion(), 9);
  EXPECT_EQ(TAssemblyInfo::GetTarget(reader.get()), atX86);
}

// Every prefix shorter than the whole image must either fail or give exactly the full answer,
// never a partial one. At least one prefix must succeed, so trailing bytes are not required.
TEST(CorFlagsReader, CutAtEveryLengthGivesTheWholeAnswerOrNone) {
  for (const auto& whole : {AssemblyImage(kAnyCpu), AssemblyImage(kAnyCpuPref32), AssemblyImage(kAnyCpu, true),
                            NativeImage(0x8664, true)}) {
    const Facts wholeFacts = FactsOf(*Read(whole));
    size_t answered = 0;
    for (size_t length = 0; length < whole.size(); ++length) {
      auto reader = TCorFlagsReader::ReadAssemblyMetaData(std::span<const uint8_t>(whole.data(), length));
      if (reader) {
        EXPECT_EQ(FactsOf(*reader), wholeFacts) << length;
        ++answered;
      }
    }
    EXPECT_GT(answered, 0u);
  }
}

TEST(CorFlagsReader, RandomCorruptionNeverCrashes) {
  // The fixed seed makes the 5000 rounds the same on every run.
  std::mt19937 random(77);
  const auto base = AssemblyImage(kAnyCpu);
  size_t readers = 0;
  for (int round = 0; round < 5000; ++round) {
    auto image = base;
    const int flips = 1 + static_cast<int>(random() % 6);
    // Each round overwrites 1 to 6 random bytes in the first 0x300, where the headers lie.
    for (int i = 0; i < flips; ++i) image[random() % std::min<size_t>(image.size(), 0x300)] = static_cast<uint8_t>(random());
    if (auto reader = Read(image)) {
      ++readers;
      // Any reader that survives must still report an architecture no greater than paArm, and some
      // rounds must survive.
      EXPECT_LE(static_cast<int>(reader->ProcessorArchitecture()), static_cast<int>(paArm));
    }
  }
  EXPECT_GT(readers, 0u);
}

TEST(CorFlagsReader, StreamFormReadsTheWholeStreamFromItsStart) {
  const auto image = AssemblyImage(kAnyCpuPref32);
  std::istringstream stream(std::string(image.begin(), image.end()));
  // The reader ignores the stream's current position and reads from the stream's start.
  stream.seekg(300);  // the reader does not care where the stream stands
  auto reader = TCorFlagsReader::ReadAssemblyMetaData(&stream);
  ASSERT_TRUE(reader);
  EXPECT_EQ(TAssemblyInfo::GetTarget(reader.get()), atAnyCPUPref32);

  std::istringstream shortStream(std::string(63, 'M'));
  EXPECT_FALSE(TCorFlagsReader::ReadAssemblyMetaData(&shortStream));
  // Cut at 0x300 bytes, the headers are present but the CLR header is not.
  std::istringstream cut(std::string(image.begin(), image.begin() + 0x300));
  EXPECT_FALSE(TCorFlagsReader::ReadAssemblyMetaData(&cut)) << "CLR header beyond the end";
}

// A null stream is an error with the message Stream, not a null reader. ADD_FAILURE fires only if
// nothing is thrown.
TEST(CorFlagsReader, MissingStreamRaises) {
  try {
    (void)TCorFlagsReader::ReadAssemblyMetaData(static_cast<std::istream*>(nullptr));
    ADD_FAILURE() << "no error";
  } catch (const NaloError& e) {
    EXPECT_EQ(e.Message(), L"Stream");
  }
}

// Files live in a randomly named temporary folder, so parallel runs do not collide.
TEST(CorFlagsReader, FileForm) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("nalo_assemblyinfo_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  // Writes bytes under the folder and returns the wide path that the file forms take.
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).wstring();
  };
  const std::wstring anyCpu = write("anycpu.dll", AssemblyImage(kAnyCpu));
  const std::wstring x86 = write("x86.dll", AssemblyImage(kX86));
  const std::wstring native = write("native.dll", NativeImage(0x8664, true));
  const std::wstring garbage = write("garbage.dll", std::vector<uint8_t>(1000, 0xFF));

  auto reader = TCorFlagsReader::ReadAssemblyMetaData(anyCpu);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->ProcessorArchitecture(), paMSIL);
  EXPECT_TRUE(TAssemblyInfo::IsAssembly(anyCpu));
  EXPECT_EQ(TAssemblyInfo::GetTarget(anyCpu), atAnyCPU);
  EXPECT_TRUE(TAssemblyInfo::IsAssembly(x86));
  EXPECT_EQ(TAssemblyInfo::GetTarget(x86), atX86);
  EXPECT_FALSE(TAssemblyInfo::IsAssembly(native));
  // 1000 bytes of 0xFF give an offset at 60 far beyond the file, so no reader is made.
  EXPECT_FALSE(TCorFlagsReader::ReadAssemblyMetaData(garbage));
  EXPECT_FALSE(TAssemblyInfo::IsAssembly(garbage));
  EXPECT_EQ(TAssemblyInfo::GetTarget(garbage), atNone);
  const std::wstring missing = (dir / "missing.dll").wstring();
  // A missing file gives no reader and atNone rather than raising an error.
  EXPECT_FALSE(TCorFlagsReader::ReadAssemblyMetaData(missing));
  EXPECT_EQ(TAssemblyInfo::GetTarget(missing), atNone);

  // An error code keeps cleanup failures from throwing at the end of the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace nalo
