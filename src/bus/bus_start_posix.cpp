// Start-up of every program linked with the portable core on Linux: the build compiles this file
// into each such program (a library would drop it, nothing refers to it), so the CAN access layer
// has its Linux side before main runs. There is no LIN library on Linux.
#include "bus/jcan_system_posix.h"

namespace nalo {
namespace {

[[maybe_unused]] const bool kLinuxBusHandedIn = [] {
  SetPlatformJcanSystem(&LinuxJcanSystem);
  return true;
}();

}  // namespace
}  // namespace nalo
