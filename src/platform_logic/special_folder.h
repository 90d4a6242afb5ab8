#pragma once
// Special folders and where their paths come from. Portable: no Windows header.
#include <cstdint>

namespace nalo {

enum TSpecialFolder : int {
  sfDesktop,
  sfPrograms,
  sfPersonal,
  sfDocuments,
  sfFavorites,
  sfStartup,
  sfRecent,
  sfSendTo,
  sfStartMenu,
  sfMyMusic,
  sfDesktopDirectory,
  sfMyComputer,
  sfTemplates,
  sfApplicationData,
  sfLocalApplicationData,
  sfInternetCache,
  sfCookies,
  sfHistory,
  sfCommonApplicationData,
  sfSystem,
  sfProgramFiles,
  sfMyPictures,
  sfCommonProgramFiles,
  sfCommonDocuments,
};

inline constexpr int kSpecialFolderCount = sfCommonDocuments + 1;

// Which registry key holds a folder's value.
enum class FolderKey { kNone, kUserShellFolders, kMachineShellFolders, kMachineCurrentVersion };

inline constexpr const wchar_t* kUserShellFoldersPath =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";  // HKCU
inline constexpr const wchar_t* kMachineShellFoldersPath = kUserShellFoldersPath;  // HKLM
inline constexpr const wchar_t* kMachineCurrentVersionPath =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";  // HKLM

struct SpecialFolderSource {
  int csidl;                // shell folder identifier, -1 when the shell is not asked
  const wchar_t* valueName; // registry value, nullptr when none
  FolderKey key;
};

// The sources of a folder; {-1, nullptr, kNone} for sfMyComputer and values out of range.
// sfSystem's CSIDL is only a fallback for when the system directory cannot be read.
SpecialFolderSource SpecialFolderSourceOf(TSpecialFolder folder);

}  // namespace nalo
