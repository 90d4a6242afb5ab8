/*
 * Answers Windows folder and drive questions with plain API calls and turns every failure into an
 * empty text. GetFolderPath takes the first non-empty answer from three sources in turn: the
 * system directory (only for sfSystem), the shell's CSIDL folder, then the shell-folders registry
 * value. The directory helpers add a trailing separator, while GetFolderPath removes it. The
 * analysis file name helpers use the documents folder when the given folder does not exist.
 */
#include "platform/environment.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/registry_read.h"
#include "platform_logic/analysis_file_name.h"

namespace nalo {

namespace {

// An empty path stays empty, so callers can still test for failure after the separator is added.
std::wstring WithSeparator(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

// For example, "D:\Data\\" becomes "D:\Data", while "C:\" stops at its three characters.
std::wstring WithoutSeparator(std::wstring path) {
  // A drive root keeps its separator ("C:\"), as the shell gives it.
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// Result of a "buffer, size -> length" call: empty on failure or truncation.
template <typename Call>
std::wstring PathFromCall(Call call) {
  // One spare slot beyond the size passed in. These calls return the size they need when the
  // buffer is too small, so n >= MAX_PATH means the path did not fit.
  wchar_t buffer[MAX_PATH + 1] = {};
  const UINT n = call(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(buffer, n);
}

std::wstring SystemDirectoryRaw() {
  return PathFromCall([](wchar_t* b, UINT size) { return ::GetSystemDirectoryW(b, size); });
}

// SHGetFolderPathW requires a MAX_PATH buffer. The last slot is forced to a terminator before the
// buffer is turned into a string.
std::wstring ShellFolderPath(int csidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  buffer[MAX_PATH] = L'\0';
  return buffer;
}

// Values longer than MAX_PATH - 1 characters are not accepted. kNone means the folder has no
// registry fallback.
std::wstring ShellFolderRegistryValue(FolderKey where, const wchar_t* valueName) {
  HKEY root = nullptr;
  const wchar_t* path = nullptr;
  switch (where) {
    case FolderKey::kUserShellFolders: root = HKEY_CURRENT_USER; path = kUserShellFoldersPath; break;
    case FolderKey::kMachineShellFolders: root = HKEY_LOCAL_MACHINE; path = kMachineShellFoldersPath; break;
    case FolderKey::kMachineCurrentVersion: root = HKEY_LOCAL_MACHINE; path = kMachineCurrentVersionPath; break;
    case FolderKey::kNone: return {};
  }
  UniqueHkey key;
  if (!RegOpenKeyForRead(root, path, KEY_QUERY_VALUE, key)) return {};
  std::wstring value;
  if (!RegQueryStringValue(key.get(), valueName, MAX_PATH - 1, value)) return {};
  return value;
}

}  // namespace

std::wstring Environment::GetFolderPath(TSpecialFolder folder) {
  const SpecialFolderSource source = SpecialFolderSourceOf(folder);
  std::wstring path;
  if (folder == sfSystem) path = SystemDirectoryRaw();
  if (path.empty() && source.csidl >= 0) path = ShellFolderPath(source.csidl);
  if (path.empty() && source.valueName) path = ShellFolderRegistryValue(source.key, source.valueName);
  // Paths of MAX_PATH characters or more are refused, whichever source they came from.
  if (path.size() >= MAX_PATH) return {};
  return WithoutSeparator(std::move(path));
}

std::wstring GetSystemDir() { return WithSeparator(SystemDirectoryRaw()); }

std::wstring GetWindowsDir() {
  return WithSeparator(PathFromCall([](wchar_t* b, UINT size) { return ::GetWindowsDirectoryW(b, size); }));
}

std::wstring GetInfDir() {
  const std::wstring windows = GetWindowsDir();
  return windows.empty() ? std::wstring() : windows + L"inf\\";
}

// L'\0' means the system directory is unknown.
wchar_t GetSystemDriveLetter() {
  const std::wstring system = GetSystemDir();
  return system.empty() ? L'\0' : system[0];
}

bool IsWindowsDrive(wchar_t letter) {
  const std::wstring windows = GetWindowsDir();
  return !windows.empty() && windows[0] == letter;
}

std::wstring GetDocumentsDir() { return WithSeparator(Environment::GetFolderPath(sfDocuments)); }

// Bit i of the mask stands for drive letter 'A' + i. For example, a mask of 0b101 checks A: and
// C:. list is not cleared, so entries it already held also make the result true.
bool GetFixedDriveTexts(std::vector<std::wstring>& list) {
  const DWORD mask = ::GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    const wchar_t letter = static_cast<wchar_t>(L'A' + i);
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    if (::GetDriveTypeW(root) != DRIVE_FIXED) continue;
    wchar_t label[MAX_PATH + 1] = {};
    // A volume without a readable label gives "C: []".
    if (!::GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) label[0] = 0;
    list.push_back(std::wstring(1, letter) + L": [" + label + L"]");
  }
  return !list.empty();
}

bool FolderExists(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The name uses the local time, not UTC.
std::wstring MakeAnalysisFileName(const std::wstring& folder) {
  if (!FolderExists(folder)) return {};
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return FormatAnalysisFileName(folder, {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
}

std::wstring DefaultAnalysisFileName() { return MakeAnalysisFileName(GetDocumentsDir()); }

// The folder is checked here and again inside MakeAnalysisFileName, which returns empty if the
// folder disappears in between.
std::wstring AnalysisFileNameIn(const std::wstring& folder) {
  return FolderExists(folder) ? MakeAnalysisFileName(folder) : DefaultAnalysisFileName();
}

}  // namespace nalo
