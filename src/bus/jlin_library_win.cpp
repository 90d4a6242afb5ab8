// The LIN library "JLinApi.dll" on Windows. The program runs elevated, so the library is
// taken only from the program's own folder or the system folder, by full path; a copy in
// the current folder or elsewhere on the search path is never loaded.
#include <windows.h>

#include <string>

#include "bus/bus_system_win.h"
#include "core/file_path.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

constexpr wchar_t kLibraryName[] = L"JLinApi.dll";

using RegisterClientFn = int(WINAPI*)(const char*, HWND, uint16_t*);
using RemoveClientFn = int(WINAPI*)(uint16_t);
using GetAvailableHardwareFn = int(WINAPI*)(uint16_t*, uint32_t, uint32_t*);
using GetHardwareParamFn = int(WINAPI*)(uint16_t, uint32_t, void*, uint32_t);

// The four entry points are resolved once, at construction; each stays null when the library does
// not export it.
class WinJLinLibrary final : public JLinLibrary {
 public:
  // module_ is declared before the entry-point members, so it is already initialised when GetProc
  // reads module_.get().
  explicit WinJLinLibrary(UniqueModule module)
      : module_(std::move(module)),
        registerClient_(GetProc<RegisterClientFn>(module_.get(), "LIN_RegisterClient")),
        removeClient_(GetProc<RemoveClientFn>(module_.get(), "LIN_RemoveClient")),
        getAvailableHardware_(GetProc<GetAvailableHardwareFn>(module_.get(), "LIN_GetAvailableHardware")),
        getHardwareParam_(GetProc<GetHardwareParamFn>(module_.get(), "LIN_GetHardwareParam")) {}

  int32_t RegisterClient(const char* name, uintptr_t window, uint16_t* client) override {
    // The window travels as an integer and is turned back into an HWND only at the library
    // boundary.
    return registerClient_ ? registerClient_(name, reinterpret_cast<HWND>(window), client) : kJLinNotLoaded;
  }
  int32_t RemoveClient(uint16_t client) override { return removeClient_ ? removeClient_(client) : kJLinNotLoaded; }
  int32_t GetAvailableHardware(uint16_t* buffer, uint32_t bufferSize, uint32_t* count) override {
    return getAvailableHardware_ ? getAvailableHardware_(buffer, bufferSize, count) : kJLinNotLoaded;
  }
  int32_t GetHardwareParam(uint16_t handle, uint32_t param, void* buffer, uint32_t bufferSize) override {
    return getHardwareParam_ ? getHardwareParam_(handle, param, buffer, bufferSize) : kJLinNotLoaded;
  }

 private:
  // Kept for as long as the resolved entry points may be called.
  UniqueModule module_;
  RegisterClientFn registerClient_;
  RemoveClientFn removeClient_;
  GetAvailableHardwareFn getAvailableHardware_;
  GetHardwareParamFn getHardwareParam_;
};

// With no delimiter, find_last_of answers npos and npos + 1 wraps to 0, giving an empty folder;
// "C:\App\x.exe" gives "C:\App\".
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A failed or cut-off name gives an empty folder, which the loader skips.
  return n > 0 && n < MAX_PATH ? FolderOf(std::wstring(path, n)) : std::wstring();
}

std::wstring SystemFolder() {
  wchar_t path[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(path, MAX_PATH);
  // A result of MAX_PATH or more is the buffer size needed, not a path.
  if (n == 0 || n >= MAX_PATH) return {};
  // Both folders end in a delimiter, so the library name can be appended directly.
  return WithTrailingDelimiter(std::wstring_view(path, n), L'\\');
}

}  // namespace

std::unique_ptr<JLinLibrary> LoadWindowsJLinLibrary() {
  // The program folder is tried before the system folder; the first copy that exists and loads is
  // used.
  for (const std::wstring& folder : {ProgramFolder(), SystemFolder()}) {
    if (folder.empty()) continue;
    const std::wstring path = folder + kLibraryName;
    // A folder without the file is skipped without attempting a load.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    // Its own dependencies are resolved from its folder first.
    UniqueModule module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    // When a load fails, the next folder is still tried; nullptr after both.
    if (module) return std::make_unique<WinJLinLibrary>(std::move(module));
  }
  return nullptr;
}

}  // namespace nalo
