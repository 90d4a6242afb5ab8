// facts reads the file that Windows Explorer shows at the path given: below System32 of a
// 64-bit system that is the native file, not the SysWOW64 copy the 32-bit tool would be
// redirected to (an analysis records the native one under the same path).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_test_util.h"
#include "platform/environment.h"
#include "platform/wow64_fs.h"
#include "support/placed_files_win.h"

namespace nalo {
namespace {

using test::PlacedFiles;
using test::VersionedX86Library;

std::wstring VersionLine(const std::wstring& out) {
  for (const std::wstring& line : test::Lines(out)) {
    if (line.find(L"Version:") != std::wstring::npos) return line;
  }
  return {};
}

TEST(CliFactsWinTest, PathsBelowSystem32NameTheFileExplorerShows) {
  const std::wstring name = L"nalo_facts_view_probe.dll";
  const std::wstring system = GetSystemDir();
  ASSERT_FALSE(system.empty());
  const std::wstring wow64 = GetWindowsDir() + L"SysWOW64\\";
  PlacedFiles placed;
  ASSERT_TRUE(placed.Place(system + name, VersionedX86Library(1, 2, 3, 4)));
  if (IsWow64()) ASSERT_TRUE(placed.Place(wow64 + name, VersionedX86Library(5, 6, 7, 8)));

  std::wstring upper = system;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  struct Case {
    std::wstring path;
    const wchar_t* version;
  };
  std::vector<Case> cases = {
      {system + name, L"1.2.3."},
      {upper + name, L"1.2.3."},
      {system + L"..\\System32\\" + name, L"1.2.3."},
  };
  // The SysWOW64 copy stays reachable under its own name.
  if (IsWow64()) cases.push_back({wow64 + name, L"5.6.7."});
  for (const Case& c : cases) {
    const test::CliRun run = test::RunCliCaptured({L"facts", c.path});
    EXPECT_EQ(0, run.code) << WideToUtf8(c.path) << ": " << WideToUtf8(run.err);
    EXPECT_NE(std::wstring::npos, VersionLine(run.out).find(c.version)) << WideToUtf8(c.path) << "\n" << WideToUtf8(run.out);
  }

  // A file that exists only natively is found too, and afterwards this thread sees System32
  // redirected as before: the tool switches redirection off only for the moment of the read.
  const std::wstring nativeOnly = L"nalo_facts_native_only.dll";
  ASSERT_TRUE(placed.Place(system + nativeOnly, VersionedX86Library(9, 8, 7, 6)));
  const test::CliRun run = test::RunCliCaptured({L"facts", system + nativeOnly});
  EXPECT_EQ(0, run.code) << WideToUtf8(run.err);
  EXPECT_NE(std::wstring::npos, VersionLine(run.out).find(L"9.8.7."));
  const bool visibleHere = ::GetFileAttributesW((system + nativeOnly).c_str()) != INVALID_FILE_ATTRIBUTES;
  EXPECT_EQ(!IsWow64(), visibleHere);
}

}  // namespace
}  // namespace nalo
