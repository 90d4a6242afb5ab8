// The Windows side: the system's folders, zone and date formats, and registry root handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/text.h"
#include "definition_test_util.h"
#include "definitions/definition_file_win.h"
#include "definitions/file_date_win.h"
#include "platform/registry_roots.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

TEST(DefinitionFileWin, SystemEnvironment) {
  const DefinitionEnvironment env = SystemDefinitionEnvironment();
  // The program folder is the executable's folder, compared ignoring case.
  EXPECT_TRUE(SameText(env.programFolder, Utf8ToWide(test::ExecutableDir())));
  ASSERT_FALSE(env.applicationDataFolder.empty());
  EXPECT_TRUE(fs::is_directory(fs::path(env.applicationDataFolder)));
  // timeZoneBias must be set before it is called. The bias is in minutes, and real offsets stay
  // within fourteen hours.
  ASSERT_TRUE(env.fileDates.timeZoneBias);
  const std::optional<int32_t> bias = env.fileDates.timeZoneBias();
  ASSERT_TRUE(bias.has_value());
  EXPECT_LE(std::abs(*bias), 14 * 60);
}

TEST(DefinitionFileWin, LocaleDateText) {
  // The locale's layout varies, so only the year, minutes and seconds are looked for, and the text
  // must differ from the ISO form.
  const std::wstring text = FormatLocaleDateTime(CivilDateTime{2024, 3, 1, 13, 5, 9, 0});
  EXPECT_NE(text.find(L"2024"), std::wstring::npos) << WideToUtf8(text);
  EXPECT_NE(text.find(L"05"), std::wstring::npos) << WideToUtf8(text);
  EXPECT_NE(text.find(L"09"), std::wstring::npos) << WideToUtf8(text);
  EXPECT_NE(text, FormatIsoDateTime(CivilDateTime{2024, 3, 1, 13, 5, 9, 0}));
  // Years the system cannot format fall back to the ISO text.
  EXPECT_EQ(FormatLocaleDateTime(CivilDateTime{1200, 3, 1, 13, 5, 9, 0}), L"1200-03-01 13:05:09");
}

// The program's own way: locate (copying the shipped file into the user's folder), load.
TEST(DefinitionFileWin, LocateAndLoadTheShippedFile) {
  // This test uses the real per-user folder. Whether the maker folder existed is recorded first,
  // so the cleanup at 510 removes only what this test created.
  const DefinitionEnvironment env = SystemDefinitionEnvironment();
  const fs::path makerFolder = fs::path(env.applicationDataFolder) / L"Nalowerk";
  std::error_code ec;
  const bool existedBefore = fs::exists(makerFolder, ec);

  TDefFileInfo info;
  LocateDefinitionFile(info);
  const fs::path local = fs::path(env.applicationDataFolder) / L"Nalowerk" / L"Nalowerk Information" / L"2.0" / L"Data.def";
  EXPECT_TRUE(fs::equivalent(fs::path(info.sFileName), local, ec)) << WideToUtf8(info.sFileName);
  EXPECT_TRUE(info.fLocalFileExists);
  // The local path keeps its trailing backslash, so file names can be appended directly.
  EXPECT_EQ(info.sLocalPath.back(), L'\\');

  TDefinitionData data;
  std::wstring message;
  ASSERT_TRUE(LoadDefinitionFile(info.sFileName, data, message)) << WideToUtf8(message);
  // The count and the year depend on the shipped Data.def next to the executable.
  EXPECT_EQ(data.Files().Count(), 40);
  EXPECT_NE(data.FileDate.find(L"2026"), std::wstring::npos) << WideToUtf8(data.FileDate);
  EXPECT_TRUE(ReloadDefinition(info, data));
  EXPECT_TRUE(data.Loaded);

  for (int i = 0; i < data.RegValues().Count(); ++i) {
    // Every registry entry in the shipped file must name a root that maps to a handle, so none is
    // left as None.
    EXPECT_NE(RegRootToHkey(data.RegValues().GetItem(i)->Root), nullptr) << i;
  }
  if (!existedBefore) fs::remove_all(makerFolder, ec);
}

TEST(DefinitionFileWin, RootHandles) {
  const struct {
    RegRoot root;
    HKEY key;
  } cases[] = {{RegRoot::ClassesRoot, HKEY_CLASSES_ROOT},   {RegRoot::CurrentUser, HKEY_CURRENT_USER},
               {RegRoot::LocalMachine, HKEY_LOCAL_MACHINE}, {RegRoot::Users, HKEY_USERS},
               {RegRoot::CurrentConfig, HKEY_CURRENT_CONFIG}, {RegRoot::DynData, HKEY_DYN_DATA},
               {RegRoot::PerformanceData, HKEY_PERFORMANCE_DATA}, {RegRoot::None, nullptr}};
  // None maps to a null handle; each other root maps to its predefined key.
  for (const auto& c : cases) EXPECT_EQ(RegRootToHkey(c.root), c.key) << static_cast<int>(c.root);
  UniqueHkey software;
  // Opening Software read-only shows that the handle works with the registry API. UniqueHkey
  // closes it.
  EXPECT_EQ(::RegOpenKeyExW(RegRootToHkey(RegRoot::CurrentUser), L"Software", 0, KEY_READ, software.put()),
            ERROR_SUCCESS);
}

}  // namespace
}  // namespace nalo
