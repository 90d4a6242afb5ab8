#pragma once
// What the console tool takes from the system it runs on.
#include <functional>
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

// Calls read so that it sees the file Windows Explorer shows at path. On 64-bit Windows a path
// below the system folder is read with WOW64 file-system redirection off, as an analysis reads
// it; otherwise this 32-bit tool would report the SysWOW64 copy under the System32 name.
// Elsewhere read just runs.
void WithNativeFileView(const std::wstring& path, const std::function<void()>& read);

// Asks a running analysis to stop, as Ctrl+C does. Any thread.
void RequestCliCancel();

}  // namespace nalo
