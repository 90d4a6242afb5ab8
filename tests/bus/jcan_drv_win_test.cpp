// The CAN access layer against the simulator kernel driver, loaded in the test prefix as a
// kernel-driver service, and the system-wide mutex between processes.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bus/jcan_drv.h"
#include "core/text.h"
#include "platform/unique_resource.h"
#include "support/can_sim_driver_win.h"
#include "support/test_paths.h"

namespace nalo {
namespace {

using test::CanSimConfig;
using test::CanSimDriver;

constexpr wchar_t kRoleVariable[] = L"NALO_CANSIM_ROLE";

std::wstring DriverDir() { return Utf8ToWide(test::ExecutableDir()) + L"..\\tools\\cansim\\"; }

// Two USB interfaces at handles 5 and 6 with serials 1001 and 1002. Only handle 6 gets a hardware
// ID; RequestsRoundTripThroughTheKernelDriver reads it back.
CanSimConfig TwoUsbInterfaces() {
  CanSimConfig config;
  config.Family(jcan_usb, 4, 1, 0);
  config.Hardware(jcan_usb, 5, 0x41, 1001);
  cansim_hw& second = config.Hardware(jcan_usb, 6, 0x44, 1002);
  std::strcpy(second.hardware_id, "USB\\VID_1D5A&PID_0105&MI_00");
  return config;
}

// Runs this test program again as a child in the given role; the process handle.
UniqueHandle StartChild(const wchar_t* role) {
  wchar_t exe[MAX_PATH];
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The filter makes the child run only JcanChild.Role, which picks its work from kRoleVariable.
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=JcanChild.Role";
  ::SetEnvironmentVariableW(kRoleVariable, role);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const BOOL started =
      ::CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  ::SetEnvironmentVariableW(kRoleVariable, nullptr);
  if (!started) return UniqueHandle();
  // The thread handle is held here only so that it goes out of scope with this function. Only the
  // process handle is handed to the caller.
  UniqueHandle thread(info.hThread);
  return UniqueHandle(info.hProcess);
}

DWORD ExitCodeAfter(const UniqueHandle& process, DWORD milliseconds) {
  // A timeout or a failed wait both come back as STILL_ACTIVE, which callers compare against to
  // mean the child has not finished.
  if (::WaitForSingleObject(process.get(), milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  ::GetExitCodeProcess(process.get(), &code);
  return code;
}

// The roles of the child processes.
TEST(JcanChild, Role) {
  wchar_t role[32] = {};
  // In an ordinary test run the variable is absent, so this test is skipped there.
  if (!::GetEnvironmentVariableW(kRoleVariable, role, 32)) GTEST_SKIP() << "runs only as a child process";
  const std::wstring which = role;
  if (which == L"abandon") {
    // Takes the mutex and ends without releasing it, as a crashed program would.
    HANDLE mutex = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"Global\\CanoviMutex");
    // Exit code 2 means the mutex could not be opened or owned within 10 seconds. Exiting while it
    // is owned leaves it abandoned for the parent.
    if (!mutex || ::WaitForSingleObject(mutex, 10000) != WAIT_OBJECT_0) ::ExitProcess(2);
    ::ExitProcess(0);
  }
  // "request": one request; "hammer": many, each checked.
  const int count = which == L"hammer" ? 300 : 1;
  // The exit code is 0 only without failures, otherwise 10 plus the failures capped at 100. For
  // example, 3 misses give 13 and 300 give 110. The parent only checks for 0.
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    uint32_t serial = 0;
    // A request counts as failed if it returns non-zero or does not yield the serial 1001
    // configured for handle 5.
    if (TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4) != 0 || serial != 1001) ++failures;
  }
  ::ExitProcess(failures == 0 ? 0 : 10 + std::min(failures, 100));
}

class JcanDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Finalize runs before configuring, so no state from an earlier test reaches the restarted
    // simulator driver.
    TJcanDrv::Finalize();
    ASSERT_TRUE(driver_.Configure(TwoUsbInterfaces())) << driver_.Error();
    ASSERT_TRUE(driver_.Start()) << driver_.Error();
  }
  void TearDown() override { TJcanDrv::Finalize(); }
  void Reconfigure(const CanSimConfig& config) {
    ASSERT_TRUE(driver_.Configure(config)) << driver_.Error();
    // Finalize after the new configuration makes the next OpenDevice or request start from scratch
    // against it.
    TJcanDrv::Finalize();
  }
  CanSimDriver driver_{DriverDir()};
};

TEST_F(JcanDriverTest, RequestsRoundTripThroughTheKernelDriver) {
  ASSERT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0u);
  EXPECT_TRUE(TJcanDrv::DeviceSupportsCanovi4(jcan_usb));
  EXPECT_TRUE(TJcanDrv::DeviceSupportsBusPassiveError(jcan_usb));
  uint32_t serial = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 6, 51, &serial, 4), 0u);
  EXPECT_EQ(serial, 1002u);
  char name[33];
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 6, 3, name, sizeof name), 0u);
  EXPECT_STREQ(name, "CAN hw 6");
  std::wstring hardwareId;
  ASSERT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 6, 141, hardwareId), 0u);
  EXPECT_EQ(hardwareId, L"USB\\VID_1D5A&PID_0105&MI_00");
  can_param_version_t firmware{};
  ASSERT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 5, 201, firmware), 0u);
  EXPECT_EQ(firmware.minor, 5u);
  // Handle 9 is not configured, and the request answers 0x1400 instead of 0.
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 9, 51, &serial, 4), 0x1400u);

  can_available_hardware_t list[4];
  uint32_t count = 0;
  // Asking with jcan_unknown still returns both USB interfaces, handle 5 first, followed by the
  // type 0x44 given to handle 6.
  ASSERT_EQ(TJcanDrv::GetAvailableHardware(jcan_unknown, list, count), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(list[0].hw, 5);
  EXPECT_EQ(list[1].type, 0x44u);
  // The PCI family's device object exists but its driver is not configured: no handshake.
  EXPECT_EQ(TJcanDrv::OpenDevice(jcan_pci), 0x200u);
  EXPECT_FALSE(TJcanDrv::DeviceSupportsCanovi4(jcan_pci));
}

TEST_F(JcanDriverTest, FaultsOfTheDriverAsResults) {
  struct Case {
    const char* what;
    uint32_t fault, value, param;
    uint32_t open, result;
  } cases[] = {
      {"handshake status", CANSIM_FAULT_STATUS, 0x20000, 97, 0x200, 0x200},
      {"handshake of 0 bytes", CANSIM_FAULT_ZERO_BYTES, 0, 97, 0x200, 0x200},
      {"error bits", CANSIM_FAULT_STATUS, 0x1C10, 51, 0, 0x1C10},
      {"NT status in the reply", CANSIM_FAULT_STATUS, 0xC0000001, 51, 0, 0xC0000001 | ERROR_GEN_FAILURE},
      {"request failed", CANSIM_FAULT_IRP_STATUS, 0xC0000010, 51, 0, 0x80000000 | ERROR_INVALID_FUNCTION},
      {"reply of 0 bytes", CANSIM_FAULT_ZERO_BYTES, 0, 51, 0, 0x4000},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh configuration, so the fault of one case never remains active
    // in the next.
    CanSimConfig config = TwoUsbInterfaces();
    cansim_family& usb = config.Raw().families[jcan_usb];
    // A faulty handshake status is set through handshake_status. All other faults go through
    // fault, fault_value and fault_param.
    if (c.param == 97 && c.fault == CANSIM_FAULT_STATUS) {
      usb.handshake_status = c.value;
    } else {
      usb.fault = c.fault;
      usb.fault_value = c.value;
      usb.fault_param = c.param;
    }
    Reconfigure(config);
    EXPECT_EQ(TJcanDrv::OpenDevice(jcan_usb), c.open) << c.what;
    uint32_t serial = 0;
    // In the handshake cases the failed open also shows up as the request's result, 0x200.
    EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4), c.result) << c.what;
  }
}

TEST_F(JcanDriverTest, UnterminatedTextsFromTheDriverStayInTheirField) {
  CanSimConfig config = TwoUsbInterfaces();
  config.Raw().families[jcan_usb].fault = CANSIM_FAULT_UNTERMINATED;
  config.Raw().families[jcan_usb].fault_param = 3;
  Reconfigure(config);
  std::string text(300, 'Z');
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 3, text.data(), 300), 0u);
  // The text is cut at 260 characters in the 300-byte buffer and at 32 characters in the 33-byte
  // buffer. A terminator always fits in the field.
  EXPECT_EQ(std::strlen(text.c_str()), 260u);
  char name[33];
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 3, name, sizeof name), 0u);
  EXPECT_EQ(std::strlen(name), 32u);
}

TEST_F(JcanDriverTest, ADriverThatDisappearsAnswersWithAnErrorAndNeverHangs) {
  uint32_t serial = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4), 0u);
  ASSERT_TRUE(driver_.Stop()) << driver_.Error();
  const uint32_t result = TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4);
  EXPECT_NE(result, 0u);
  // A vanished driver yields a result with the top bit set.
  EXPECT_NE(result & 0x80000000u, 0u) << std::hex << result;
  // Not installed at all: the device object cannot be opened.
  TJcanDrv::Finalize();
  // After Finalize the device object has to be opened again, which fails with 0x200 while the
  // driver is stopped.
  EXPECT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0x200u);
}

TEST_F(JcanDriverTest, TheMutexHasANullDaclThatOtherProgramsOpenWithFullAccess) {
  // Opening the device creates the named mutex, so OpenMutexW below finds it.
  ASSERT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0u);
  UniqueHandle mutex(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"Global\\CanoviMutex"));
  ASSERT_TRUE(mutex) << ::GetLastError();
  PACL dacl = reinterpret_cast<PACL>(1);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetSecurityInfo(mutex.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The descriptor comes from GetSecurityInfo and must be released with LocalFree; UniqueLocal
  // holds it for that.
  UniqueLocal owned(descriptor);
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL checked = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &checked, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_EQ(checked, nullptr) << "a present but null DACL lets every process and user in";
}

TEST_F(JcanDriverTest, ARequestWaitsWhileAnotherProcessHoldsTheMutex) {
  uint32_t serial = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4), 0u);  // creates the mutex
  UniqueHandle mutex(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"Global\\CanoviMutex"));
  ASSERT_TRUE(mutex);
  // Another test program of the prefix may be asking the driver (a system step lists the CAN
  // interfaces): its hold is short.
  const DWORD taken = ::WaitForSingleObject(mutex.get(), 30000);
  // WAIT_ABANDONED also grants ownership, which happens if some earlier process ended while
  // holding the mutex.
  ASSERT_TRUE(taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) << taken;
  UniqueHandle child = StartChild(L"request");
  ASSERT_TRUE(child);
  // After 1.5 seconds the child must still be running, because its request is blocked on the mutex
  // this process owns.
  EXPECT_EQ(ExitCodeAfter(child, 1500), STILL_ACTIVE) << "the child's request waits for the mutex";
  ASSERT_TRUE(::ReleaseMutex(mutex.get()));
  // Once released, the child must finish its single request successfully within two minutes.
  EXPECT_EQ(ExitCodeAfter(child, 120000), 0u);
}

TEST_F(JcanDriverTest, AMutexAbandonedByACrashedProcessIsTaken) {
  uint32_t serial = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4), 0u);
  UniqueHandle child = StartChild(L"abandon");
  ASSERT_TRUE(child);
  // Exit code 0 confirms the child took the mutex and ended without releasing it.
  ASSERT_EQ(ExitCodeAfter(child, 120000), 0u);
  serial = 0;
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4), 0u);
  EXPECT_EQ(serial, 1001u);
  // The second request shows the first one released the mutex it obtained through the abandoned
  // wait.
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4), 0u) << "released after the abandoned wait";
}

TEST_F(JcanDriverTest, TwoProcessesAskingAtOnceAreServedInTurn) {
  uint32_t serial = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4), 0u);
  UniqueHandle first = StartChild(L"hammer");
  UniqueHandle second = StartChild(L"hammer");
  ASSERT_TRUE(first && second);
  int failures = 0;
  // Three processes each make 300 requests at the same time. Every one must return the right
  // serial, so no reply is mixed up between processes.
  for (int i = 0; i < 300; ++i) {
    if (TJcanDrv::GetHwParam(jcan_usb, 5, 51, &serial, 4) != 0 || serial != 1001) ++failures;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(ExitCodeAfter(first, 240000), 0u);
  EXPECT_EQ(ExitCodeAfter(second, 240000), 0u);
}

}  // namespace
}  // namespace nalo
