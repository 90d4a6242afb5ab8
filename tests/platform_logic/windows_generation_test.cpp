/*
 * Tests the pure decision functions behind Windows version detection, each fed values directly
 * rather than queried from the system. WindowsGenerationFromVersion combines a platform id, a
 * legacy major.minor and a true major.minor into a TWindowsGeneration. The Is…OrLater tests are
 * checked at their boundaries over the enum's numeric order. OSPlatformFor picks bitness and
 * architecture, and OSPlatformText names the result. WindowsDisplayVersionFor reads release labels
 * only through an injected reader.
 */
#include "platform_logic/windows_generation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalo {
namespace {

// One input set: platform id, legacy major.minor, true major.minor (0.0 when unknown), and the
// expected generation.
struct VersionCase {
  uint32_t platformId, major, minor, trueMajor, trueMinor;
  TWindowsGeneration expected;
};

TEST(WindowsGeneration, FromLegacyAndTrueVersion) {
  // The true version overrides the legacy answer only when it names a known NT generation: 6.0,
  // 6.1, 6.3 and 10.0 do, while 6.4 and 11.0 leave the legacy answer. On platform 1 only minors 0,
  // 10 and 90 under major 4 are recognised.
  const VersionCase cases[] = {
      // legacy query failed or unknown platform
      {0, 0, 0, 0, 0, wgUnknown},
      {3, 6, 1, 0, 0, wgUnknown},  // Windows CE
      {0, 0, 0, 10, 0, wgWin10},   // the true version still corrects a failed legacy query
      // 9x platform
      {1, 4, 0, 0, 0, wgWin95},
      {1, 4, 10, 0, 0, wgWin98},
      {1, 4, 90, 0, 0, wgWinMe},
      {1, 4, 3, 0, 0, wgUnknown},
      {1, 5, 1, 0, 0, wgUnknown},  // NT numbers on the 9x platform
      // NT platform
      {2, 4, 0, 0, 0, wgWinNT4},
      {2, 4, 10, 0, 0, wgWinNT4},
      {2, 5, 0, 5, 0, wgWin2000},
      {2, 5, 1, 5, 1, wgWinXP},
      {2, 5, 2, 5, 2, wgWinServer2003},
      {2, 5, 3, 0, 0, wgUnknown},
      {2, 6, 0, 6, 0, wgWinVista},
      {2, 6, 1, 6, 1, wgWin7},
      {2, 6, 2, 6, 2, wgWin8},
      {2, 6, 3, 0, 0, wgUnknown},  // 6.3 only counts through the true version
      {2, 7, 0, 0, 0, wgUnknown},
      {2, 10, 0, 0, 0, wgUnknown},
      // legacy query capped at 6.2, corrected by the true version
      {2, 6, 2, 6, 3, wgWin81},
      {2, 6, 2, 10, 0, wgWin10},
      {2, 6, 2, 6, 1, wgWin7},
      {2, 6, 3, 6, 3, wgWin81},
      {2, 10, 0, 10, 0, wgWin10},  // Windows 10 and 11 alike
      {2, 6, 2, 6, 4, wgWin8},     // unknown true minor: legacy answer stands
      {2, 6, 2, 11, 0, wgWin8},    // unknown true major: legacy answer stands
      {2, 6, 0, 6, 0, wgWinVista},
  };
  for (const VersionCase& c : cases) {
    // Every field goes into the failure message, since rows differ only in their numbers.
    EXPECT_EQ(c.expected, WindowsGenerationFromVersion(c.platformId, c.major, c.minor, c.trueMajor, c.trueMinor))
        << "platform " << c.platformId << " legacy " << c.major << "." << c.minor << " true " << c.trueMajor << "."
        << c.trueMinor;
  }
}

TEST(WindowsGeneration, OrdinalsAreFixed) {
  // Stored and compared by number, so a reordering must not go unnoticed.
  const TWindowsGeneration order[] = {wgUnknown,  wgWin95,         wgWin98,    wgWinMe, wgWinNT4,
                                      wgWin2000,  wgWinXP,         wgWinServer2003, wgWinVista,
                                      wgWin7,     wgWin8,          wgWin81,    wgWin10};
  // Ordinals start at 1: wgUnknown is 1 and wgWin10 is 13.
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(static_cast<int>(i) + 1, static_cast<int>(order[i]));
}

TEST(WindowsGeneration, DerivedTestsSwitchAtTheirBoundaries) {
  struct Expect {
    TWindowsGeneration generation;
    bool nt, xp, vista, win10;
  };
  // Each test turns true at one generation and stays true after it: NT from wgWinNT4, XP from
  // wgWinXP, Vista from wgWinVista, and 10 from wgWin10. So wgWinServer2003 counts as XP or later,
  // and the 9x generations count as none of these.
  const Expect table[] = {
      {wgUnknown, false, false, false, false},   {wgWin95, false, false, false, false},
      {wgWin98, false, false, false, false},     {wgWinMe, false, false, false, false},
      {wgWinNT4, true, false, false, false},     {wgWin2000, true, false, false, false},
      {wgWinXP, true, true, false, false},       {wgWinServer2003, true, true, false, false},
      {wgWinVista, true, true, true, false},     {wgWin7, true, true, true, false},
      {wgWin8, true, true, true, false},         {wgWin81, true, true, true, false},
      {wgWin10, true, true, true, true},
  };
  for (const Expect& e : table) {
    EXPECT_EQ(e.nt, IsWindowsNT(e.generation)) << e.generation;
    EXPECT_EQ(e.xp, IsWindowsXPOrLater(e.generation)) << e.generation;
    EXPECT_EQ(e.vista, IsWindowsVistaOrLater(e.generation)) << e.generation;
    EXPECT_EQ(e.win10, IsWindows10OrLater(e.generation)) << e.generation;
  }
}

TEST(OSPlatform, Texts) {
  EXPECT_EQ(L"Unknown", OSPlatformText(opUnknown));
  EXPECT_EQ(L"32-bit", OSPlatformText(op32Bit));
  EXPECT_EQ(L"64-bit", OSPlatformText(op64Bit));
  EXPECT_EQ(L"32-bit ARM", OSPlatformText(op32BitARM));
  EXPECT_EQ(L"64-bit ARM", OSPlatformText(op64BitARM));
  // Values outside the enum, above or below its range, also give "Unknown".
  EXPECT_EQ(L"Unknown", OSPlatformText(static_cast<TOSPlatform>(42)));
  EXPECT_EQ(L"Unknown", OSPlatformText(static_cast<TOSPlatform>(-1)));
}

TEST(OSPlatform, Decision) {
  struct Case {
    bool win10, known;
    uint16_t machine;
    bool wow64;
    TOSPlatform expected;
  };
  // The machine decides the architecture only when the first two flags are both true, and then
  // WOW64 picks 32 or 64 bit even for ARM; kMachineArm under WOW64 gives op64BitARM. In every
  // other case WOW64 alone picks op64Bit or op32Bit.
  const Case cases[] = {
      {true, true, 0x8664, true, op64Bit},        // x64
      {true, true, 0x014C, false, op32Bit},       // 32-bit Windows
      {true, true, kMachineArm64, true, op64BitARM},
      {true, true, kMachineArm64, false, op32BitARM},
      {true, true, kMachineArm, false, op32BitARM},
      {true, true, kMachineArm, true, op64BitARM},
      {true, false, kMachineArm64, true, op64Bit},  // machine not known: by WOW64 alone
      {false, true, kMachineArm64, true, op64Bit},  // ARM only recognised from Windows 10
      {false, false, 0, false, op32Bit},
      {true, true, 0x0200, true, op64Bit},          // Itanium counts as plain 64-bit
  };
  for (const Case& c : cases) {
    // The machine is printed in hex so it can be compared with the constants above.
    EXPECT_EQ(c.expected, OSPlatformFor(c.win10, c.known, c.machine, c.wow64))
        << c.win10 << c.known << " " << std::hex << c.machine << " " << c.wow64;
  }
}

TEST(WindowsDisplayVersion, OnlyMajorTenReadsTheRegistry) {
  std::vector<std::wstring> asked;
  // The reader records each name it is asked for and always answers, so an empty list proves that
  // no value was read.
  auto reader = [&asked](const wchar_t* name) -> std::optional<std::wstring> {
    asked.push_back(name);
    return std::wstring(L"22H2");
  };
  // Every major other than 10, including 11, returns an empty text without consulting the reader.
  for (uint32_t major : {0u, 4u, 5u, 6u, 11u}) {
    asked.clear();
    EXPECT_EQ(L"", WindowsDisplayVersionFor(major, reader)) << major;
    EXPECT_TRUE(asked.empty()) << major;
  }
  asked.clear();
  EXPECT_EQ(L"22H2", WindowsDisplayVersionFor(10, reader));
  // DisplayVersion is asked first, and because it answered, ReleaseId is never asked.
  EXPECT_EQ(std::vector<std::wstring>{L"DisplayVersion"}, asked);
}

TEST(WindowsDisplayVersion, FallsBackToReleaseId) {
  auto onlyRelease = [](const wchar_t* name) -> std::optional<std::wstring> {
    if (std::wstring(name) == L"ReleaseId") return std::wstring(L"2009");
    return std::nullopt;
  };
  // When DisplayVersion is absent (nullopt), ReleaseId supplies the text.
  EXPECT_EQ(L"2009", WindowsDisplayVersionFor(10, onlyRelease));
  auto none = [](const wchar_t*) -> std::optional<std::wstring> { return std::nullopt; };
  EXPECT_EQ(L"", WindowsDisplayVersionFor(10, none));
  // An existing but empty display version is taken as it is.
  auto emptyDisplay = [](const wchar_t* name) -> std::optional<std::wstring> {
    return std::wstring(name) == L"DisplayVersion" ? std::wstring() : std::wstring(L"2009");
  };
  EXPECT_EQ(L"", WindowsDisplayVersionFor(10, emptyDisplay));
  // A null reader gives an empty text.
  EXPECT_EQ(L"", WindowsDisplayVersionFor(10, nullptr));
}

}  // namespace
}  // namespace nalo
