#pragma once
// Every private window message of the program, in one place so that numbers never clash.
#include <windows.h>

namespace nalo {

// Thread hand-over: lParam points to the call record of thread_handover.cpp.
constexpr UINT WM_NALO_HANDOVER = WM_APP + 1;
// Progress hand-over: a posted wake-up without parameters (progress_handover.cpp).
constexpr UINT WM_NALO_PROGRESS = WM_APP + 2;

}  // namespace nalo
