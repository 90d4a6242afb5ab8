/*
 * Windows versions of the platform hooks. Analysis keys come from the machine through
 * ReadAnalysisFileKeys, and definitions load through the Windows loader. A native file view turns
 * WOW64 redirection off only on a WOW64 process and only for paths whose full form lies strictly
 * below the system folder.
 */
#include <windows.h>

#include "cli/cli_commands.h"
#include "cli/cli_platform.h"
#include "core/text.h"
#include "definitions/definition_file_win.h"
#include "platform/environment.h"
#include "platform/wow64_fs.h"

namespace nalo {

namespace {

// The full form of path lies below the system folder (GetSystemDir ends with a delimiter).
bool BelowSystemFolder(const std::wstring& path) {
  const std::wstring system = GetSystemDir();
  if (system.empty()) return false;
  // With a size of 0, the first call returns the buffer size needed, counting the terminating
  // null.
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  // A result of needed or more is a required size, not a copied length, so the path is not judged
  // below.
  if (length == 0 || length >= needed) return false;
  full.resize(length);
  // The path must be strictly longer: the system folder itself, with no name after its delimiter,
  // does not count.
  return full.size() > system.size() && SameText(std::wstring_view(full).substr(0, system.size()), system);
}

}  // namespace

void WithNativeFileView(const std::wstring& path, const std::function<void()>& read) {
  // The guard lives until read has returned, so the whole read sees one file-system view.
  const RedirectionOff off(IsWow64() && BelowSystemFolder(path));
  read();
}

TAnalysisFileKeys CliAnalysisFileKeys() { return ReadAnalysisFileKeys(); }

bool LoadCliDefinition(const std::wstring& fileName, TDefinitionData& data, std::wstring& message) {
  std::wstring text;
  if (LoadDefinitionFile(fileName, data, text)) return true;
  message = OneLine(text);
  return false;
}

}  // namespace nalo
