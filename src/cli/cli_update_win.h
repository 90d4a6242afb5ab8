#pragma once
// The update command with the update's settings given (the command itself takes the
// machine's), so that it can run against another server and definition folder.
#include <string>
#include <vector>

#include "cli/cli_console.h"
#include "update/definition_update_win.h"

namespace nalo {

int RunUpdateCommandWith(const std::vector<std::wstring>& args, TCliConsole& console,
                         const TDefinitionUpdateOptions& options);

}  // namespace nalo
