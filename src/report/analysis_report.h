#pragma once
// Readable texts of analysis files read back: a report of one file and the changes between
// two analyses of the same PC. Results are judged against a definition when one is given.
// Portable: no Windows header.
#include <string>

#include "definitions/definition_data.h"
#include "report/analysis_reader.h"
#include "platform_logic/windows_generation.h"

namespace nalo {

// The system platform a file's Settings name ("64-bit", ...); opUnknown when none matches.
TOSPlatform SettingsOSPlatform(const TAnalysisFileContent& content);

// The whole report: versions, settings, then each section the file holds. Status texts are
// shown only when definition is given and loaded.
std::wstring AnalysisReportText(const TAnalysisFileContent& content, const TDefinitionData* definition);

// Files, drivers and products added, removed, or with another version, content or status;
// registry and system lines added or removed. "No differences." when there are none.
std::wstring AnalysisDiffText(const TAnalysisFileContent& oldContent, const TAnalysisFileContent& newContent,
                              const TDefinitionData* definition);

}  // namespace nalo
