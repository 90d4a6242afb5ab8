#pragma once
// What both entries of the console tool do once the arguments are wide texts
// (cli_main_win.cpp, cli_main_posix.cpp).
#include <string>
#include <vector>

namespace nalo {

// Runs the command on the standard console; an escaping exception is reported there and
// ends the tool with kCliExitFailed. Returns the exit code.
int RunCliMain(const std::vector<std::wstring>& args);

}  // namespace nalo
