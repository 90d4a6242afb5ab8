/*
 * Loads system libraries only from the system folder and trims the DLL search order of the
 * process. kernel32 is fetched once and cached. The search-flag test and SetDllDirectoryW are both
 * looked up in kernel32 by name, so the code still runs where those entry points are absent.
 */
#include "core/file_path.h"
#include "platform/system_library.h"

#include <string>

namespace nalo {

namespace {

bool HasSearchSystem32Flag() {
  // AddDllDirectory comes with the LOAD_LIBRARY_SEARCH_* flags (Windows 8, or 7 with KB2533623).
  static const bool has = ::GetProcAddress(Kernel32(), "AddDllDirectory") != nullptr;
  return has;
}

}  // namespace

HMODULE Kernel32() {
  static const HMODULE module = ::GetModuleHandleW(L"kernel32.dll");
  return module;
}

void HardenDllSearchOrder() {
  using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
  // SetDllDirectoryW with an empty text takes the current folder out of the DLL search order;
  // where the entry point is missing, nothing changes.
  if (auto fn = GetProc<SetDllDirectoryFn>(Kernel32(), "SetDllDirectoryW")) fn(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (!name || !*name) return nullptr;
  if (HasSearchSystem32Flag()) {
    if (HMODULE m = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return m;
  }
  wchar_t dir[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  // GetSystemDirectoryW answers with the needed size, null included, when the buffer is too small.
  // So n >= MAX_PATH means the path would be cut off, and 0 is a failure; both give nullptr rather
  // than a partial path.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  const std::wstring path = JoinPath(std::wstring_view(dir, n), name, L'\\');
  // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies be
  // searched from the system folder first, not from the program's folder.
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace nalo
