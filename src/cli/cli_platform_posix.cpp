/*
 * Non-Windows versions of the platform hooks. Analysis keys are the defaults, definitions load
 * with portable file-date services, and the native file view and cancel request do nothing. The
 * analyze and update commands only print an error and fail.
 */
#include "cli/cli_commands.h"
#include "cli/cli_platform.h"
#include "core/text.h"
#include "definitions/definition_file.h"

namespace nalo {

TAnalysisFileKeys CliAnalysisFileKeys() { return {}; }

bool LoadCliDefinition(const std::wstring& fileName, TDefinitionData& data, std::wstring& message) {
  std::wstring text;
  if (LoadDefinitionFile(fileName, data, text, PortableFileDateServices())) return true;
  message = OneLine(text);
  return false;
}

// There is no redirection to turn off here, so read runs at once and the path is ignored.
void WithNativeFileView(const std::wstring&, const std::function<void()>& read) { read(); }

void RequestCliCancel() {}

int RunAnalyzeCommand(const std::vector<std::wstring>&, TCliConsole& console) {
  console.Err(L"error: analyze runs only on Windows; facts, verify, show and diff work here.\n");
  return kCliExitFailed;
}

int RunUpdateCommand(const std::vector<std::wstring>&, TCliConsole& console) {
  console.Err(L"error: update runs only on Windows; facts, verify, show and diff work here.\n");
  return kCliExitFailed;
}

}  // namespace nalo
