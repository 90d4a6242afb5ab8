/*
 * The membership test on NT settles the decision at once; otherwise the registry test decides,
 * after IsWOW64 picks its view.
 */
#include "ui_logic/admin_gate.h"

namespace nalo {

bool DecideAdministratorRights(const TAdminGateProbes& probes) {
  if (probes.IsWindowsNT && probes.IsWindowsNT() && probes.IsAdministratorsMember &&
      probes.IsAdministratorsMember()) {
    return true;
  }
  const bool wow64 = probes.IsWOW64 ? probes.IsWOW64() : false;
  return probes.CanCreateMachineKey ? probes.CanCreateMachineKey(wow64) : false;
}

}  // namespace nalo
