#pragma once
#include <windows.h>

namespace nalo {

// The program: start-up work, administrator gate, main window and message loop.
// Returns the process exit code, which is 0 in every case.
int RunProgram(HINSTANCE instance, int showCommand);

}  // namespace nalo
