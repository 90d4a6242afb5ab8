// Start-up of every program linked with the Windows layer: the build compiles this file into
// each such program (a library would drop it, nothing refers to it), so the portable CAN and LIN
// access layers have their Windows sides before main runs.
#include "bus/bus_system_win.h"

namespace nalo {
namespace {

[[maybe_unused]] const bool kWindowsBusHandedIn = [] {
  SetPlatformJcanSystem(&WindowsJcanSystem);
  SetPlatformJLinLoader(&LoadWindowsJLinLibrary);
  return true;
}();

}  // namespace
}  // namespace nalo
