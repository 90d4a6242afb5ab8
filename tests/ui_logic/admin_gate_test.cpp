#include "ui_logic/admin_gate.h"

#include <gtest/gtest.h>

#include <string>

namespace nalo {
namespace {

struct GateCase {
  bool nt;
  bool member;
  bool wow64;
  bool keyIn32;  // registry test answer in the 32-bit view
  bool keyIn64;  // and in the 64-bit view
  bool result;
  const char* calls;  // probes asked, in order: N(T) M(ember) W(OW64) K(ey, with view 3/6)
};

TEST(AdminGate, DecisionTable) {
  const GateCase cases[] = {
      {true, true, false, false, false, true, "NM"},      // token test passes: nothing else asked
      {true, true, true, false, false, true, "NM"},
      {true, false, false, true, false, true, "NMWK3"},   // token test fails: registry decides
      {true, false, false, false, true, false, "NMWK3"},  // 32-bit process on 32-bit Windows: 32-bit view
      {true, false, true, false, true, true, "NMWK6"},    // under WOW64: 64-bit view
      {true, false, true, true, false, false, "NMWK6"},
      {false, true, false, true, true, true, "NWK3"},     // no NT: token test skipped
      {false, true, false, false, false, false, "NWK3"},
  };
  for (const GateCase& c : cases) {
    std::string calls;
    TAdminGateProbes probes;
    probes.IsWindowsNT = [&] { calls += 'N'; return c.nt; };
    probes.IsAdministratorsMember = [&] { calls += 'M'; return c.member; };
    probes.IsWOW64 = [&] { calls += 'W'; return c.wow64; };
    probes.CanCreateMachineKey = [&](bool wow64) {
      calls += wow64 ? "K6" : "K3";
      return wow64 ? c.keyIn64 : c.keyIn32;
    };
    EXPECT_EQ(DecideAdministratorRights(probes), c.result) << c.calls;
    EXPECT_EQ(calls, c.calls);
  }
}

TEST(AdminGate, RaisingBitnessTestIsNotCaught) {
  TAdminGateProbes probes;
  probes.IsWindowsNT = [] { return true; };
  probes.IsAdministratorsMember = [] { return false; };
  probes.IsWOW64 = []() -> bool { throw 42; };
  probes.CanCreateMachineKey = [](bool) { return true; };
  EXPECT_THROW(DecideAdministratorRights(probes), int);
}

TEST(AdminGate, MissingProbesCountAsFalse) {
  EXPECT_FALSE(DecideAdministratorRights(TAdminGateProbes{}));
  TAdminGateProbes probes;
  probes.CanCreateMachineKey = [](bool wow64) { return !wow64; };
  EXPECT_TRUE(DecideAdministratorRights(probes));
}

}  // namespace
}  // namespace nalo
