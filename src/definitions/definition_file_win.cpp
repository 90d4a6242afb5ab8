#include "definitions/definition_file_win.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "definitions/file_date_win.h"

namespace nalo {

namespace {

std::wstring ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      return path.substr(0, path.find_last_of(L"\\/") + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Adapter until the special-folder routine of the platform layer is in: the user's
// application data folder (CSIDL_APPDATA) without trailing separator, or empty.
std::wstring ApplicationDataFolderFromShell() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

}  // namespace

DefinitionEnvironment SystemDefinitionEnvironment() {
  return DefinitionEnvironment{ProgramFolder(), ApplicationDataFolderFromShell(), WindowsFileDateServices()};
}

bool LoadDefinitionFile(const std::wstring& fileName, TDefinitionData& data, std::wstring& message) {
  return LoadDefinitionFile(fileName, data, message, WindowsFileDateServices());
}

void LocateDefinitionFile(TDefFileInfo& info) { LocateDefinitionFile(info, SystemDefinitionEnvironment()); }

bool ReloadDefinition(TDefFileInfo& info, TDefinitionData& data) {
  return ReloadDefinition(info, data, SystemDefinitionEnvironment());
}

}  // namespace nalo
