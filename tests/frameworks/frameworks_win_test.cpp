// .NET installations and NuGet packages found in real folders of scratch places, and the
// framework category of the collector over scratch setup keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frameworks/dotnet_installations_win.h"
#include "frameworks/nuget_packages_win.h"
#include "support/registry_scratch_win.h"
#include "support/scratch_dir.h"
#include "sysinfo/system_control_win.h"

namespace nalo {
namespace {

// Builds a minimal SWID tag in which only the name and version attributes change, so the tags
// below differ in just those two fields.
std::string Swid(const std::string& name, const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SoftwareIdentity "
         "xmlns=\"http://standards.iso.org/iso/19770/-2/2015/schema.xsd\" name=\"" +
         name + "\" version=\"" + version + "\" tagId=\"t\"><Entity name=\"Microsoft Corporation\"/></SoftwareIdentity>";
}

// Writes a file below the scratch folder, making its folders.
void Put(const test::ScratchDir& dir, const std::wstring& relative, const std::string& bytes) {
  // The folders come from the parent of the joined path. For
  // "pf64\\dotnet\\sdk\\8.0.204\\.version" that is the chain up to 8.0.204, made before the file
  // is written.
  std::filesystem::create_directories((dir.Path() / relative).parent_path());
  dir.Write(relative, bytes);
}

// Two Program Files as the installers leave them.
void BuildDotNet(const test::ScratchDir& dir, bool withHugeFile = false) {
  const std::wstring shared = L"pf64\\dotnet\\shared\\";
  Put(dir, shared + L"Microsoft.NETCore.App\\8.0.4\\.version", "1b4e5d2\r\n8.0.4\r\nwin-x64\r\n");
  Put(dir, shared + L"Microsoft.NETCore.App\\8.0.4\\Microsoft.NETCore.App.runtimeconfig.json",
      R"({"runtimeOptions":{"framework":{"name":"Microsoft.NETCore.App","version":"8.0.4"}}})");
  Put(dir, shared + L"Microsoft.AspNetCore.App\\8.0.4\\Microsoft.AspNetCore.App.runtimeconfig.json",
      R"({"runtimeOptions":{"tfm":"net8.0","framework":{"name":"Microsoft.NETCore.App","version":"8.0.4"}}})");
  // The x64 6.0.29 folder gets a ".version" with bare LF line ends and an unparsable
  // configuration, but no SWID tag of its own, and the first test expects no x64 6.0.29 item.
  Put(dir, shared + L"Microsoft.NETCore.App\\6.0.29\\.version", "9f1c\n6.0.29\n6.0.29\n");
  Put(dir, shared + L"Microsoft.NETCore.App\\6.0.29\\broken.runtimeconfig.json", R"({"runtimeOptions":{"fram)");
  Put(dir, L"pf64\\dotnet\\sdk\\8.0.204\\.version", "c7a5e1\r\n8.0.204\r\nwin-x64\r\n");
  Put(dir, L"pf64\\dotnet\\sdk\\8.0.204\\dotnet.dll", "MZ");
  Put(dir, L"pf64\\dotnet\\swidtag\\Microsoft .NET Runtime - 8.0.4 (x64).swidtag",
      Swid("Microsoft .NET Runtime - 8.0.4 (x64)", "8.0.4"));
  Put(dir, L"pf64\\dotnet\\swidtag\\Microsoft .NET SDK 8.0.204 (x64).swidtag", Swid(".NET SDK 8.0.204 (x64)", "8.0.204"));
  // This tag has no version in its name and no folder under "shared". It is still expected as an
  // item with no paths, placed by its version 7.0.1.
  Put(dir, L"pf64\\dotnet\\swidtag\\Microsoft Windows Desktop Runtime (x64).swidtag",
      Swid("Microsoft Windows Desktop Runtime (x64)", "7.0.1"));
  // Neither this tag, whose version carries a prerelease suffix, nor the unreadable tag below adds
  // an item: the first test counts five.
  Put(dir, L"pf64\\dotnet\\swidtag\\Microsoft .NET Runtime - 9.0.0 (x64).swidtag",
      Swid("Microsoft .NET Runtime - 9.0.0 (x64)", "9.0.0-rc.1"));
  Put(dir, L"pf64\\dotnet\\swidtag\\broken.swidtag", "<SoftwareIdentity name=");
  // A runtime configuration of 50 MB is passed over unread: its runtime gets no folder.
  if (withHugeFile) {
    // Once closed on the lines below, the configuration is well-formed JSON, so it is passed over
    // for its size alone; 50u << 20 is 52,428,800 padding spaces.
    std::string huge = R"({"runtimeOptions":{"framework":{"version":"5.0.17"}},"pad":")";
    huge.append(50u << 20, ' ');
    Put(dir, shared + L"Microsoft.NETCore.App\\5.0.17\\huge.runtimeconfig.json", huge + "\"}");
    Put(dir, L"pf64\\dotnet\\swidtag\\Microsoft .NET Runtime - 5.0.17 (x64).swidtag",
        Swid("Microsoft .NET Runtime - 5.0.17 (x64)", "5.0.17"));
  }
  Put(dir, L"pf32\\dotnet\\shared\\Microsoft.NETCore.App\\6.0.29\\.version", "9f1c\r\n6.0.29\r\nwin-x86\r\n");
  Put(dir, L"pf32\\dotnet\\swidtag\\Microsoft .NET Runtime - 6.0.29 (x86).swidtag",
      Swid("Microsoft .NET Runtime - 6.0.29 (x86)", "6.0.29"));
}

TEST(DotNetInstallations, FindsRuntimesAndSdksOfBothProgramFilesInVersionOrder) {
  test::ScratchDir dir("nalo-dotnet");
  BuildDotNet(dir, true);
  // The first argument is true here and false in the next test, where only the pf32 tree is
  // searched.
  TDotNetInstallations installations(true, true);
  installations.SetBaseFolders(dir.Folder() + L"pf32", dir.Folder() + L"pf64");
  ASSERT_TRUE(installations.ScanSystem());
  // Raw pointers are copied out so the leading item can be erased from a local list without
  // touching the collection.
  auto items = std::vector<const TDotNetInstallation*>();
  for (const auto& item : installations.Items()) items.push_back(item.get());
  // The expected order is 5.0.17, 6.0.29, 7.0.1, 8.0.4, 8.0.204. The last two show that the third
  // part is compared as a number (4 before 204), not as text, where "204" would come first.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->DisplayName(), L"Microsoft .NET Runtime 5.0.17 - x64");
  // This item is listed from its SWID tag alone, since the oversized configuration was the only
  // thing tying a folder to it.
  EXPECT_TRUE(items[0]->Paths().empty());
  items.erase(items.begin());
  EXPECT_EQ(items[0]->DisplayName(), L"Microsoft .NET Runtime 6.0.29 - x86");
  EXPECT_EQ(items[0]->Platform_(), dnpX86);
  EXPECT_EQ(items[0]->Paths(), (std::vector<std::wstring>{dir.Folder() + L"pf32\\dotnet\\shared\\Microsoft.NETCore.App\\6.0.29"}));
  EXPECT_EQ(items[1]->DisplayName(), L"Microsoft Windows Desktop Runtime - x64");
  EXPECT_TRUE(items[1]->Paths().empty());
  EXPECT_EQ(items[2]->DisplayName(), L"Microsoft .NET Runtime 8.0.4 - x64");
  std::vector<std::wstring> paths = items[2]->Paths();
  // The test does not fix the order in which the two folders are found, so the paths are sorted
  // before comparing.
  std::sort(paths.begin(), paths.end());
  // Found through ".version" and a runtime configuration alike: listed once.
  EXPECT_EQ(paths, (std::vector<std::wstring>{dir.Folder() + L"pf64\\dotnet\\shared\\Microsoft.AspNetCore.App\\8.0.4",
                                              dir.Folder() + L"pf64\\dotnet\\shared\\Microsoft.NETCore.App\\8.0.4"}));
  EXPECT_EQ(items[3]->DisplayName(), L"Microsoft .NET SDK 8.0.204 - x64");
  EXPECT_EQ(items[3]->Paths(), (std::vector<std::wstring>{dir.Folder() + L"pf64\\dotnet\\sdk\\8.0.204"}));
}

TEST(DotNetInstallations, On32BitWindowsOnlyTheOneProgramFilesAndMissingFoldersGiveNothing) {
  test::ScratchDir dir("nalo-dotnet");
  BuildDotNet(dir);
  // With false as the first argument only the pf32 tree counts, which leaves the x86 6.0.29
  // runtime as the one item.
  TDotNetInstallations installations(false, true);
  installations.SetBaseFolders(dir.Folder() + L"pf32", dir.Folder() + L"pf64");
  ASSERT_TRUE(installations.ScanSystem());
  ASSERT_EQ(installations.Count(), 1);
  EXPECT_EQ(installations.Items()[0]->Version(), L"6.0.29");
  TDotNetInstallations none(true, true);
  none.SetBaseFolders(dir.Folder() + L"missing32", dir.Folder() + L"missing64");
  // Base folders that do not exist make the scan report failure.
  EXPECT_FALSE(none.ScanSystem());
}

TEST(NuGetPackages, ListsTheMakersPackagesOfTheProfile) {
  test::ScratchDir dir("nalo-nuget");
  // Only the Documents folder is created; the packages sit one level above it, under
  // "user\\.nuget\\packages".
  std::filesystem::create_directories(dir.Path() / L"user" / L"Documents");
  const std::wstring packages = L"user\\.nuget\\packages\\";
  const std::string spec42 =
      "<package><metadata><id>Nalo.Can</id><version>4.2.0</version><owners>Nalowerk GmbH</owners></metadata></package>";
  Put(dir, packages + L"nalo.can\\4.2.0\\nalo.can.nuspec", spec42);
  Put(dir, packages + L"nalo.can\\4.3.0\\nalo.can.nuspec",
      "<package><metadata><id>Nalo.Can</id><version>4.3.0</version><owners>Nalowerk GmbH</owners></metadata></package>");
  // This manifest is cut off after the id. It is still listed with "Version: N/A", but it is not
  // valid and carries an error, as the loop below checks.
  Put(dir, packages + L"nalo.lin\\1.0.0\\nalo.lin.nuspec", "<package><metadata><id>Nalo.Lin</id>");
  // other.lib and Nalo.Upper carry the same manifest as nalo.can 4.2.0, yet both are expected to
  // be absent, so the choice rests on the package folder, not on the manifest.
  Put(dir, packages + L"other.lib\\1.0.0\\other.lib.nuspec", spec42);
  Put(dir, packages + L"Nalo.Upper\\1.0.0\\Nalo.Upper.nuspec", spec42);

  TNuGetPackages found(false, true);
  found.SetDocumentsFolder(dir.Folder() + L"user\\Documents");
  ASSERT_TRUE(found.ScanSystem());
  std::vector<std::wstring> listed;
  // Path and version text are joined so that one sorted list checks both; each path keeps its
  // trailing separator.
  for (const TNuGetPackage& p : found.Items()) listed.push_back(p.m_path + L"|" + p.NuGetVersionText());
  std::sort(listed.begin(), listed.end());
  const std::wstring root = dir.Folder() + packages;
  EXPECT_EQ(listed, (std::vector<std::wstring>{root + L"nalo.can\\4.2.0\\|Version: 4.2.0.0",
                                               root + L"nalo.can\\4.3.0\\|Version: 4.3.0.0",
                                               root + L"nalo.lin\\1.0.0\\|Version: N/A"}));
  for (const TNuGetPackage& p : found.Items()) {
    const bool malformed = p.m_path.find(L"nalo.lin") != std::wstring::npos;
    EXPECT_EQ(p.m_valid, !malformed);
    EXPECT_EQ(p.m_error.empty(), !malformed);
  }

  TNuGetPackages elsewhere(false, true);
  // A Documents folder whose profile has no packages folder makes the scan report failure.
  elsewhere.SetDocumentsFolder(dir.Folder() + L"share\\Documents");
  EXPECT_FALSE(elsewhere.ScanSystem());
}

TEST(SystemControlFrameworks, SetupKeysThenInstallations) {
  // The process id in the key name keeps test programs that run at the same time off each other's
  // keys.
  const std::wstring base = L"Software\\NaloZerArezTest-Frameworks-" + std::to_wstring(::GetCurrentProcessId());
  test::ScratchKey key(HKEY_CURRENT_USER, base);
  ASSERT_TRUE(key.ok());
  const DWORD one = 1, zero = 0, release = 528040;
  ASSERT_TRUE(key.Set(L"v1.1.4322", L"Install", REG_DWORD, &one, sizeof one));
  ASSERT_TRUE(key.SetText(L"v1.1.4322", L"Version", L"1.1.4322.573"));
  ASSERT_TRUE(key.SetText(L"v1.1.4322", L"SP", L"1"));
  // With Install set to zero the row is still listed but not valid, and its InstallPath becomes
  // the row's sPath.
  ASSERT_TRUE(key.Set(L"v3.5", L"Install", REG_DWORD, &zero, sizeof zero));
  ASSERT_TRUE(key.SetText(L"v3.5", L"Version", L"3.5.30729.4926"));
  ASSERT_TRUE(key.SetText(L"v3.5", L"InstallPath", L"C:\\Windows\\Microsoft.NET\\Framework64\\v3.5\\"));
  ASSERT_TRUE(key.Set(L"v4\\Full", L"Install", REG_DWORD, &one, sizeof one));
  ASSERT_TRUE(key.SetText(L"v4\\Full", L"Version", L"4.8.09032"));
  ASSERT_TRUE(key.Set(L"v4\\Full", L"Release", REG_DWORD, &release, sizeof release));
  ASSERT_TRUE(key.Set(L"v4.0", L"Install", REG_DWORD, &one, sizeof one));  // no version: left out
  ASSERT_TRUE(key.SetText(L"CDF", L"Version", L"4.0.0.0"));                // not a "v" key

  test::ScratchDir dir("nalo-dotnet");
  BuildDotNet(dir);
  TMySystemControl control;
  // Both sources point at scratch places before reading, so no real setup key or Program Files
  // folder enters the rows.
  control.SetFrameworkSetupKey(HKEY_CURRENT_USER, base);
  control.SetDotNetBaseFolders(dir.Folder() + L"pf32", dir.Folder() + L"pf64");
  control.ReadInformationOf(itFrameworkInfo, {});
  std::vector<std::wstring> rows;
  for (const TSoftwareFramework& f : control.SoftwareFrameworks()) {
    rows.push_back(f.sName + L"|" + f.sVersion + L"|" + (f.fValid ? L"valid" : L"-"));
  }
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], L"Microsoft .NET Framework 1.1.4322|Version: 1.1.4322.573 SP 1|valid");
  EXPECT_EQ(rows[1], L"Microsoft .NET Framework 3.5|Version: 3.5.30729.4926|-");
  EXPECT_EQ(control.SoftwareFrameworks()[1].sPath, L"C:\\Windows\\Microsoft.NET\\Framework64\\v3.5\\");
  EXPECT_EQ(rows[2], L"Microsoft .NET Framework 4.8 or later|Version: 4.8.09032|valid");
  // Then one row per folder of each installation (on 64-bit Windows both Program Files).
  const bool both = rows.size() == 3 + 4;
  // The 3 + 4 case comes from one folder for 6.0.29 x86, two for 8.0.4 and one for the SDK; the
  // desktop runtime has no folder and gives no row. With only pf32, the x86 runtime leaves 3 + 1.
  ASSERT_TRUE(both || rows.size() == 3 + 1) << rows.size();
  if (both) {
    // Rows from installations are all expected with "-", unlike the valid setup keys above.
    EXPECT_EQ(rows[3], L"Microsoft .NET Runtime 6.0.29 - x86|Version: 6.0.29|-");
    EXPECT_EQ(rows[4], L"Microsoft .NET Runtime 8.0.4 - x64|Version: 8.0.4|-");
    // The second folder of 8.0.4 gets a row with empty version text; only the first row of an
    // installation carries the version.
    EXPECT_EQ(rows[5], L"Microsoft .NET Runtime 8.0.4 - x64||-");
    EXPECT_EQ(rows[6], L"Microsoft .NET SDK 8.0.204 - x64|Version: 8.0.204|-");
  }
}

}  // namespace
}  // namespace nalo
