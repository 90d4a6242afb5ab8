/*
 * Pins where each TSpecialFolder's path comes from: a CSIDL number (-1 for none), a registry value
 * name and the key holding it, with kNone and a null name when there is no registry source. The
 * table must list every folder in declaration order. Adding a folder or reordering the enum
 * therefore fails the count check or the index check. Values outside the enum must give no source
 * at all.
 */
#include "platform_logic/special_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace nalo {
namespace {

TEST(SpecialFolderSource, Table) {
  struct Case {
    TSpecialFolder folder;
    int csidl;
    const wchar_t* value;
    FolderKey key;
  };
  using K = FolderKey;
  // Some rows share a source: sfPersonal and sfDocuments both give CSIDL 5 and "Personal", and
  // sfDesktop and sfDesktopDirectory both give -1 and "Desktop".
  const Case cases[] = {
      {sfDesktop, -1, L"Desktop", K::kUserShellFolders},
      {sfPrograms, 2, L"Programs", K::kUserShellFolders},
      {sfPersonal, 5, L"Personal", K::kUserShellFolders},
      {sfDocuments, 5, L"Personal", K::kUserShellFolders},
      {sfFavorites, -1, L"Favorites", K::kUserShellFolders},
      {sfStartup, -1, L"Startup", K::kUserShellFolders},
      {sfRecent, -1, L"Recent", K::kUserShellFolders},
      {sfSendTo, -1, L"SendTo", K::kUserShellFolders},
      {sfStartMenu, -1, L"Start Menu", K::kUserShellFolders},
      {sfMyMusic, -1, L"My Music", K::kUserShellFolders},
      {sfDesktopDirectory, -1, L"Desktop", K::kUserShellFolders},
      {sfMyComputer, -1, nullptr, K::kNone},
      {sfTemplates, -1, L"Templates", K::kUserShellFolders},
      {sfApplicationData, 26, L"AppData", K::kUserShellFolders},
      {sfLocalApplicationData, 28, L"Local AppData", K::kUserShellFolders},
      {sfInternetCache, 32, L"Cache", K::kUserShellFolders},
      {sfCookies, 33, L"Cookies", K::kUserShellFolders},
      {sfHistory, 34, L"History", K::kUserShellFolders},
      {sfCommonApplicationData, 35, L"Common AppData", K::kMachineShellFolders},
      {sfSystem, 37, nullptr, K::kNone},
      {sfProgramFiles, 38, L"ProgramFilesDir", K::kMachineCurrentVersion},
      {sfMyPictures, 39, L"My Pictures", K::kUserShellFolders},
      {sfCommonProgramFiles, 43, L"CommonFilesDir", K::kMachineCurrentVersion},
      {sfCommonDocuments, 46, L"Common Documents", K::kMachineShellFolders},
  };
  // A folder added to the enum without a row here fails this count check.
  ASSERT_EQ(static_cast<size_t>(kSpecialFolderCount), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(static_cast<int>(i), static_cast<int>(c.folder));  // declaration order is part of the contract
    const SpecialFolderSource s = SpecialFolderSourceOf(c.folder);
    EXPECT_EQ(c.csidl, s.csidl) << i;
    EXPECT_EQ(c.value ? std::wstring(c.value) : L"<none>", s.valueName ? std::wstring(s.valueName) : L"<none>") << i;
    EXPECT_EQ(c.key, s.key) << i;
  }
}

TEST(SpecialFolderSource, OutOfRangeHasNoSource) {
  // The value -1 lies below the first folder, and kSpecialFolderCount is one past the last.
  for (int v : {-1, kSpecialFolderCount, 1000}) {
    const SpecialFolderSource s = SpecialFolderSourceOf(static_cast<TSpecialFolder>(v));
    EXPECT_EQ(-1, s.csidl);
    EXPECT_EQ(nullptr, s.valueName);
  }
}

}  // namespace
}  // namespace nalo
