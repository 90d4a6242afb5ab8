/*
 * Builds the Windows DefinitionEnvironment and provides overloads that call the portable
 * definition routines with it. Each overload creates a fresh environment per call, so both folders
 * are looked up again every time. ProgramFolder keeps doubling its buffer until the module path
 * fits.
 */
#include "definitions/definition_file_win.h"

#include <windows.h>

#include <vector>

#include "definitions/file_date_win.h"
#include "platform/environment.h"

namespace nalo {

namespace {

std::wstring ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // GetModuleFileNameW returns exactly the buffer size when it cuts the path short, so only a
    // shorter length proves the path is complete; otherwise 260 grows to 520 and the call repeats.
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      // Keeps the trailing separator; with no separator at all, npos + 1 wraps to 0 and the folder
      // is empty.
      return path.substr(0, path.find_last_of(L"\\/") + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

DefinitionEnvironment SystemDefinitionEnvironment() {
  return DefinitionEnvironment{ProgramFolder(), Environment::GetFolderPath(sfApplicationData), WindowsFileDateServices()};
}

bool LoadDefinitionFile(const std::wstring& fileName, TDefinitionData& data, std::wstring& message) {
  return LoadDefinitionFile(fileName, data, message, WindowsFileDateServices());
}

void LocateDefinitionFile(TDefFileInfo& info) { LocateDefinitionFile(info, SystemDefinitionEnvironment()); }

bool ReloadDefinition(TDefFileInfo& info, TDefinitionData& data) {
  return ReloadDefinition(info, data, SystemDefinitionEnvironment());
}

}  // namespace nalo
