#include <windows.h>

#include "analysis/analysis_keys_win.h"
#include "cli/cli_commands.h"
#include "cli/cli_platform.h"
#include "definitions/definition_file_win.h"

namespace nalo {

TAnalysisFileKeys CliAnalysisFileKeys() { return ReadAnalysisFileKeys(); }

bool LoadCliDefinition(const std::wstring& fileName, TDefinitionData& data, std::wstring& message) {
  std::wstring text;
  if (LoadDefinitionFile(fileName, data, text)) return true;
  message = OneLine(text);
  return false;
}

}  // namespace nalo
