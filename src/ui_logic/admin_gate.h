#pragma once
// The start-up gate's decision, apart from the system calls it rests on, so that every
// combination of their answers can be tried. Portable: no Windows header.
#include <functional>

namespace nalo {

// The probes the decision asks, in the order it asks them.
struct TAdminGateProbes {
  std::function<bool()> IsWindowsNT;
  std::function<bool()> IsAdministratorsMember;  // token test
  std::function<bool()> IsWOW64;                 // may raise; not caught here
  std::function<bool(bool wow64)> CanCreateMachineKey;  // registry test in the given view
};

// True when the token test passes (asked on NT only); otherwise the registry test decides,
// in the 64-bit view when the process runs under WOW64. A missing probe counts as false.
bool DecideAdministratorRights(const TAdminGateProbes& probes);

}  // namespace nalo
