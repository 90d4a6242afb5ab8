/*
 * Maps each special folder to its lookup sources: a shell folder identifier (-1 when the shell is
 * not asked), a registry value name and the key that holds it. Folders that share a meaning share
 * a case, such as sfPersonal and sfDocuments. sfSystem has only an identifier, and sfMyComputer
 * has none of the three.
 */
#include "platform_logic/special_folder.h"

namespace nalo {

SpecialFolderSource SpecialFolderSourceOf(TSpecialFolder folder) {
  constexpr FolderKey user = FolderKey::kUserShellFolders;
  constexpr FolderKey machine = FolderKey::kMachineShellFolders;
  constexpr FolderKey current = FolderKey::kMachineCurrentVersion;
  switch (folder) {
    case sfDesktop:
    case sfDesktopDirectory: return {-1, L"Desktop", user};
    case sfPrograms: return {2, L"Programs", user};
    case sfPersonal:
    case sfDocuments: return {5, L"Personal", user};
    case sfFavorites: return {-1, L"Favorites", user};
    case sfStartup: return {-1, L"Startup", user};
    case sfRecent: return {-1, L"Recent", user};
    case sfSendTo: return {-1, L"SendTo", user};
    case sfStartMenu: return {-1, L"Start Menu", user};
    case sfMyMusic: return {-1, L"My Music", user};
    // Breaks out to the final answer, which values outside the enumeration reach as well.
    case sfMyComputer: break;
    case sfTemplates: return {-1, L"Templates", user};
    case sfApplicationData: return {26, L"AppData", user};
    case sfLocalApplicationData: return {28, L"Local AppData", user};
    case sfInternetCache: return {32, L"Cache", user};
    case sfCookies: return {33, L"Cookies", user};
    case sfHistory: return {34, L"History", user};
    // The machine-wide folders read from kMachineShellFolders or kMachineCurrentVersion; the rest
    // read from the user's key.
    case sfCommonApplicationData: return {35, L"Common AppData", machine};
    case sfSystem: return {37, nullptr, FolderKey::kNone};
    case sfProgramFiles: return {38, L"ProgramFilesDir", current};
    case sfMyPictures: return {39, L"My Pictures", user};
    case sfCommonProgramFiles: return {43, L"CommonFilesDir", current};
    case sfCommonDocuments: return {46, L"Common Documents", machine};
  }
  return {-1, nullptr, FolderKey::kNone};
}

}  // namespace nalo
