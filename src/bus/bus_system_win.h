#pragma once
// The Windows sides of the CAN and LIN access layers, which bus_start_win.cpp hands to the
// portable layers at start-up.
#include <memory>

#include "bus/jcan_system.h"
#include "bus/jlin_api_helper.h"

namespace nalo {

// The drivers' device objects, the system-wide request mutex and the debug log (jcan_system_win.cpp).
JcanSystem& WindowsJcanSystem();
// "JLinApi.dll" from the program's folder or the system folder; nullptr when it is not there
// (jlin_library_win.cpp).
std::unique_ptr<JLinLibrary> LoadWindowsJLinLibrary();

}  // namespace nalo
