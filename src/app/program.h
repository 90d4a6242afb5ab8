#pragma once
#include <windows.h>

#include "ui_logic/admin_gate.h"

namespace nalo {

inline constexpr const wchar_t* kNoRightsText = L"Administrator privileges are required to use this program.";
inline constexpr const wchar_t* kNoRightsInstruction = L"Administrator privileges are required!";

// The program: start-up work, administrator gate, main window and message loop.
// Returns the process exit code, which is 0 in every case.
int RunProgram(HINSTANCE instance, int showCommand);

// The same with the gate's probes given (the system's in the program).
int RunProgram(HINSTANCE instance, int showCommand, const TAdminGateProbes& gate);

}  // namespace nalo
