#pragma once
// The definition file routines as the program calls them on Windows: the program's own
// folder, the user's application data folder and the system's FileDate pieces.
#include <string>

#include "definitions/definition_file.h"

namespace nalo {

// Folder of the running exe, the user's application data folder, WindowsFileDateServices.
DefinitionEnvironment SystemDefinitionEnvironment();

[[nodiscard]] bool LoadDefinitionFile(const std::wstring& fileName, TDefinitionData& data, std::wstring& message);
void LocateDefinitionFile(TDefFileInfo& info);
[[nodiscard]] bool ReloadDefinition(TDefFileInfo& info, TDefinitionData& data);

}  // namespace nalo
