#pragma once
// What the console tool takes from the system it runs on.
#include <string>

#include "analysis/analysis_keys.h"
#include "definitions/definition_data.h"
#include "versions/version.h"

namespace nalo {

// The keys of the analysis file: on Windows the machine's settings, elsewhere the defaults.
TAnalysisFileKeys CliAnalysisFileKeys();

// Loads a definition file. False with the loader's message in one line.
[[nodiscard]] bool LoadCliDefinition(const std::wstring& fileName, TDefinitionData& data, std::wstring& message);

// The tool's own version.
TVersion CliProgramVersion();

// Asks a running analysis to stop, as Ctrl+C does. Any thread.
void RequestCliCancel();

}  // namespace nalo
