/*
 * Checks the operating system queries against what the Wine prefix running the tests reports. The
 * direct tests compare the WOW64 flags, the platform, the native machine and the Windows
 * generation with the true version. The probe tests start nalo_os_probe.exe under a series of
 * reported Windows versions and compare the fields it prints. CurrentVersionValues writes display
 * version values into the 32-bit registry view for one test and deletes what it wrote when it goes
 * away.
 */
#include "platform/os_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/text.h"
#include "platform/unique_resource.h"
#include "platform/wow64_fs.h"
#include "support/child_output_win.h"
#include "support/test_paths.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

using test::ExpectWow64;

TEST(OsInfo, Wow64AndPlatformOfThisPrefix) {
  const bool wow64 = ExpectWow64();
  EXPECT_EQ(wow64, IsWOW64());
  // Both spellings of the query must agree with the expectation.
  EXPECT_EQ(wow64, IsWow64());
  EXPECT_EQ(wow64 ? op64Bit : op32Bit, GetOSPlatform());
  EXPECT_EQ(wow64 ? L"64-bit" : L"32-bit", OSPlatformText(GetOSPlatform()));

  // The start value 0xFFFF shows that the output is overwritten even when the machine is unknown,
  // in which case it must become 0.
  uint16_t machine = 0xFFFF;
  const bool known = TryGetNativeMachine(machine);
  std::printf("native machine %s: 0x%04X\n", known ? "known" : "unknown", machine);
  if (known) {
    EXPECT_EQ(wow64 ? 0x8664 : 0x014C, machine);
  } else {
    EXPECT_EQ(0, machine);
  }
}

TEST(OsInfo, GenerationAgreesWithTheTrueVersion) {
  DWORD major = 0, minor = 0, build = 0;
  ASSERT_TRUE(GetTrueWindowsVersion(major, minor, build));
  const TWindowsGeneration g = GetWindowsGeneration();
  std::printf("true version %lu.%lu.%lu, generation %d, display version \"%s\"\n", major, minor, build,
              static_cast<int>(g), WideToUtf8(GetWindowsDisplayVersion()).c_str());
  // Only major version 10 and version 6.1 are pinned to a generation; other true versions check
  // just the predicates below.
  if (major == 10) {
    EXPECT_EQ(wgWin10, g);
  } else if (major == 6 && minor == 1) {
    EXPECT_EQ(wgWin7, g);
  }
  // Each predicate that takes a generation must agree with the form that asks the system itself.
  EXPECT_EQ(IsWindowsNT(g), IsWindowsNT());
  EXPECT_EQ(IsWindowsXPOrLater(g), IsWindowsXPOrLater());
  EXPECT_EQ(IsWindowsVistaOrLater(g), IsWindowsVistaOrLater());
  EXPECT_EQ(IsWindows10OrLater(g), IsWindows10OrLater());
  if (major != 10) {
    EXPECT_EQ(L"", GetWindowsDisplayVersion());
  }
}

// Runs the probe with a per-program Windows version of Wine and returns what it printed.
class WindowsVersionProbe {
 public:
  explicit WindowsVersionProbe(const std::wstring& version) : version_(L"nalo_os_probe.exe", version) {}
  std::string Run() {
    // The path is quoted so that a folder with spaces stays one argument.
    return test::RunChildForOutput(L"\"" + Utf8ToWide(test::ExecutableDir()) + L"nalo_os_probe.exe\"");
  }

 private:
  test::WineAppVersion version_;
};

std::string Field(const std::string& output, const std::string& name) { return test::ProbeField(output, name); }

TEST(OsInfo, GenerationUnderReportedWindowsVersions) {
  struct Case {
    const wchar_t* version;
    TWindowsGeneration generation;
    bool nt, xp, vista, win10;
  };
  const Case cases[] = {
      {L"win95", wgWin95, false, false, false, false},
      {L"win98", wgWin98, false, false, false, false},
      {L"winme", wgWinMe, false, false, false, false},
      {L"nt40", wgWinNT4, true, false, false, false},
      {L"win2k", wgWin2000, true, false, false, false},
      {L"winxp", wgWinXP, true, true, false, false},
      {L"win2003", wgWinServer2003, true, true, false, false},
      {L"vista", wgWinVista, true, true, true, false},
      {L"win7", wgWin7, true, true, true, false},
      {L"win8", wgWin8, true, true, true, false},
      {L"win81", wgWin81, true, true, true, false},
      {L"win10", wgWin10, true, true, true, true},
  };
  for (const Case& c : cases) {
    WindowsVersionProbe probe(c.version);
    const std::string out = probe.Run();
    SCOPED_TRACE(WideToUtf8(c.version) + ": " + out);
    std::printf("%s: %s", WideToUtf8(c.version).c_str(), out.c_str());
    // The generation field is the enum's integer value.
    EXPECT_EQ(std::to_string(c.generation), Field(out, "generation"));
    EXPECT_EQ(c.nt ? "1" : "0", Field(out, "nt"));
    EXPECT_EQ(c.xp ? "1" : "0", Field(out, "xp"));
    EXPECT_EQ(c.vista ? "1" : "0", Field(out, "vista"));
    EXPECT_EQ(c.win10 ? "1" : "0", Field(out, "win10"));
    // The reported Windows version leaves the WOW64 flag unchanged.
    EXPECT_EQ(ExpectWow64() ? "1" : "0", Field(out, "wow64"));
    if (!c.win10) {
      EXPECT_EQ("", Field(out, "display"));
    }
  }
}

// Values of the current-version key in the view this program reads, put back afterwards.
class CurrentVersionValues {
 public:
  CurrentVersionValues() {
    ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_32KEY, key_.put());
  }
  ~CurrentVersionValues() {
    for (const wchar_t* name : {L"DisplayVersion", L"ReleaseId"}) {
      // Only names this object wrote are deleted, so values the prefix already had stay.
      if (set_.find(name) != std::wstring::npos) ::RegDeleteValueW(key_.get(), name);
    }
  }
  bool Writable() const { return static_cast<bool>(key_); }
  // Only values that do not exist yet are written, so nothing of the prefix is lost.
  bool Set(const wchar_t* name, const std::wstring& text) {
    // A value that exists is refused unless this object set it earlier, so a name written here may
    // be rewritten.
    if (::RegQueryValueExW(key_.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        set_.find(name) == std::wstring::npos) {
      return false;
    }
    // The name is recorded before the write, so the destructor tries to delete it even if the
    // write fails.
    set_ += std::wstring(name) + L";";
    // The byte count covers the terminating null: "22H2" is 5 characters, so 10 bytes.
    return ::RegSetValueExW(key_.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  // Remove leaves the name recorded, so the later delete in the destructor finds nothing.
  void Remove(const wchar_t* name) { ::RegDeleteValueW(key_.get(), name); }

 private:
  UniqueHkey key_;
  std::wstring set_;
};

TEST(OsInfo, DisplayVersionIsReadOnWindows10Only) {
  CurrentVersionValues values;
  ASSERT_TRUE(values.Writable());
  // If ReleaseId was written but DisplayVersion is refused, ReleaseId is still deleted when values
  // goes away.
  if (!values.Set(L"ReleaseId", L"2009") || !values.Set(L"DisplayVersion", L"22H2")) {
    GTEST_SKIP() << "the prefix has display version values of its own";
  }
  {
    WindowsVersionProbe probe(L"win10");
    // With both values present, the DisplayVersion text is reported.
    EXPECT_EQ("22H2", Field(probe.Run(), "display"));
  }
  {
    WindowsVersionProbe probe(L"win81");
    EXPECT_EQ("", Field(probe.Run(), "display"));
  }
  values.Remove(L"DisplayVersion");
  {
    WindowsVersionProbe probe(L"win10");
    // Without DisplayVersion, ReleaseId is reported instead.
    EXPECT_EQ("2009", Field(probe.Run(), "display"));
  }
  values.Remove(L"ReleaseId");
  {
    WindowsVersionProbe probe(L"win10");
    // With neither value, the display version is empty.
    EXPECT_EQ("", Field(probe.Run(), "display"));
  }
}

}  // namespace
}  // namespace nalo
