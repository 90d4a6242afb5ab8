#pragma once
// The CAN access layer's side on Linux (jcan_system_posix.cpp), handed in by bus_start_posix.cpp.
#include "bus/jcan_system.h"

namespace nalo {

JcanSystem& LinuxJcanSystem();

}  // namespace nalo
