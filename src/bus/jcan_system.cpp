// The CAN access layer's system as handed in by the platform, and the one without drivers.
#include "bus/jcan_system.h"

namespace nalo {

namespace {

// Constant-initialised, so a start-up file may set it before main.
JcanSystem& (*g_platformSystem)() = nullptr;

}  // namespace

void SetPlatformJcanSystem(JcanSystem& (*system)()) { g_platformSystem = system; }

JcanSystem& DefaultJcanSystem() {
  if (g_platformSystem) return g_platformSystem();
  static NoDriverJcanSystem system;
  return system;
}

JcanSystem::DeviceHandle NoDriverJcanSystem::OpenDevice(const std::string&) { return kNoDevice; }
void NoDriverJcanSystem::CloseDevice(DeviceHandle) {}
bool NoDriverJcanSystem::Control(DeviceHandle, uint32_t, const void*, uint32_t, void*, uint32_t,
                                 uint32_t* bytesReturned, uint32_t* error) {
  *bytesReturned = 0;
  *error = 6;  // the handle is invalid
  return false;
}
bool NoDriverJcanSystem::AcquireMutex() {
  mutex_.lock();
  return true;
}
void NoDriverJcanSystem::ReleaseMutex() { mutex_.unlock(); }
uint32_t NoDriverJcanSystem::NtStatusToWindowsError(uint32_t) { return 317; }  // no message for the status
std::string NoDriverJcanSystem::WindowsMessage(uint32_t) { return {}; }
void NoDriverJcanSystem::DebugOutput(const std::string&) {}
bool NoDriverJcanSystem::OpenLogFile(const std::wstring&, std::string* errorText) {
  if (errorText) *errorText = "cannot open";
  return false;
}
void NoDriverJcanSystem::AppendLogFile(const std::string&) {}
void NoDriverJcanSystem::CloseLogFile() {}
std::string NoDriverJcanSystem::LocalTimeText() { return {}; }
uint32_t NoDriverJcanSystem::ProcessId() { return 0; }
std::string NoDriverJcanSystem::ProgramFileName() { return {}; }
std::wstring NoDriverJcanSystem::ConfiguredDeviceName() { return {}; }

}  // namespace nalo
