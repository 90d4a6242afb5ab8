/*
 * Installs, runs and removes the simulator kernel driver through the service manager. Start copies
 * the driver file into the system drivers folder, then creates the demand-start kernel service, or
 * reuses an existing one, and waits until it runs. Configure stores the raw configuration as a
 * binary value under the service's Parameters key. Stop only stops the service. The destructor
 * undoes every step whatever Start reached: it stops and deletes the service and removes the key
 * and the copied file. Each failure records its step and the last error in error_.
 */
#include "support/can_sim_driver_win.h"

#include <windows.h>

#include "platform/unique_resource.h"

namespace nalo::test {

namespace {

constexpr wchar_t kServiceName[] = L"nalo_cansim";
constexpr wchar_t kParametersKey[] = L"System\\CurrentControlSet\\Services\\nalo_cansim\\Parameters";

void CloseService(SC_HANDLE h) { ::CloseServiceHandle(h); }
using UniqueService = UniqueResource<SC_HANDLE, &CloseService>;

bool RunningUnderWow64() {
  BOOL wow64 = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

std::wstring WindowsDir() {
  wchar_t dir[MAX_PATH];
  const UINT n = ::GetWindowsDirectoryW(dir, MAX_PATH);
  // A failed call returns 0, and a path longer than the buffer returns MAX_PATH or more; both give
  // an empty string.
  return std::wstring(dir, n < MAX_PATH ? n : 0);
}

// Polls every 50 ms, 200 times at most, so it gives up after about ten seconds, and at once if the
// status query fails.
bool WaitForState(SC_HANDLE service, DWORD state) {
  for (int i = 0; i < 200; ++i) {
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(service, &status)) return false;
    if (status.dwCurrentState == state) return true;
    ::Sleep(50);
  }
  return false;
}

}  // namespace

CanSimDriver::CanSimDriver(std::wstring driverDir) : driverDir_(std::move(driverDir)) {}

CanSimDriver::~CanSimDriver() {
  UniqueService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (manager) {
    UniqueService service(::OpenServiceW(manager.get(), kServiceName, SERVICE_ALL_ACCESS));
    if (service) {
      SERVICE_STATUS status{};
      // The wait happens only when the stop request was accepted; the service is deleted in any
      // case.
      if (::ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) WaitForState(service.get(), SERVICE_STOPPED);
      ::DeleteService(service.get());
    }
  }
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kParametersKey);
  // installedFile_ is set only once Start has chosen where to copy, so a driver that never started
  // leaves no file to delete.
  if (!installedFile_.empty()) ::DeleteFileW(installedFile_.c_str());
}

bool CanSimDriver::Fail(const std::string& what) {
  // Reads GetLastError, so it must be called straight after the failing call; it returns false so
  // callers can return its result directly.
  error_ = what + ": error " + std::to_string(::GetLastError());
  return false;
}

bool CanSimDriver::Configure(const CanSimConfig& config) {
  UniqueHkey key;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kParametersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS) {
    return Fail("creating the parameters key");
  }
  const LONG result = ::RegSetValueExW(key.get(), L"Config", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&config.Raw()),
                                       sizeof(cansim_config));
  if (result != ERROR_SUCCESS) {
    ::SetLastError(result);
    return Fail("writing the configuration");
  }
  return true;
}

bool CanSimDriver::Start() {
  // A 32-bit test under WOW64 reaches the native system folder through "sysnative"; the
  // service manager reads the binary path as the native system sees it.
  const bool wow64 = RunningUnderWow64();
  const std::wstring source = driverDir_ + (wow64 ? L"nalo_cansim64.sys" : L"nalo_cansim32.sys");
  installedFile_ = WindowsDir() + (wow64 ? L"\\sysnative\\drivers\\nalo_cansim.sys" : L"\\system32\\drivers\\nalo_cansim.sys");
  // FALSE lets the copy overwrite a driver file left behind by an earlier run.
  if (!::CopyFileW(source.c_str(), installedFile_.c_str(), FALSE)) return Fail("copying the driver");
  // The service gets the system32 path whatever folder the copy went through.
  const std::wstring binaryPath = WindowsDir() + L"\\system32\\drivers\\nalo_cansim.sys";
  UniqueService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager) return Fail("opening the service manager");
  UniqueService service(::CreateServiceW(manager.get(), kServiceName, kServiceName, SERVICE_ALL_ACCESS,
                                         SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                         binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
  // A service left by an earlier run is opened and reused instead of failing.
  if (!service && ::GetLastError() == ERROR_SERVICE_EXISTS) {
    service.reset(::OpenServiceW(manager.get(), kServiceName, SERVICE_ALL_ACCESS));
  }
  if (!service) return Fail("creating the driver service");
  // A driver that is already running counts as started.
  if (!::StartServiceW(service.get(), 0, nullptr) && ::GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
    return Fail("starting the driver");
  }
  if (!WaitForState(service.get(), SERVICE_RUNNING)) return Fail("waiting for the driver");
  return true;
}

bool CanSimDriver::Stop() {
  UniqueService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager) return Fail("opening the service manager");
  UniqueService service(::OpenServiceW(manager.get(), kServiceName, SERVICE_ALL_ACCESS));
  if (!service) return Fail("opening the driver service");
  SERVICE_STATUS status{};
  if (!::ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) return Fail("stopping the driver");
  // True once the driver reports stopped; otherwise Fail records why and returns false.
  return WaitForState(service.get(), SERVICE_STOPPED) || Fail("waiting for the driver to stop");
}

}  // namespace nalo::test
