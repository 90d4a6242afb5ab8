/*
 * Answers the access layer's device calls in-process from the simulator configuration. OpenDevice
 * turns a device name into its family number, which serves as the handle. Control logs every
 * request in sent before answering it: with error 5 when gone is set, through the test's answer
 * function when one is set, and otherwise through cansim_answer, whose negative NT status becomes
 * a Windows error.
 */
#include "support/can_sim.h"

namespace nalo::test {

JcanSystem::DeviceHandle SimJcanSystem::OpenDevice(const std::string& name) {
  // The loop starts at 1, so family 0 is never opened.
  for (unsigned family = 1; family < CANSIM_FAMILIES; ++family) {
    if (name == cansim_device_names[family] && cansim_family_present(&config.Raw(), family)) {
      ++openHandles;
      return static_cast<DeviceHandle>(family);
    }
  }
  return kNoDevice;
}

bool SimJcanSystem::Control(DeviceHandle device, uint32_t code, const void* in, uint32_t inBytes, void* out,
                            uint32_t outBytes, uint32_t* bytesReturned, uint32_t* error) {
  const auto* bytes = static_cast<const uint8_t*>(in);
  // The request is logged before any failure check, so failed requests show up in sent too.
  sent.push_back({device, code, std::vector<uint8_t>(bytes, bytes + inBytes), outBytes});
  *bytesReturned = 0;
  *error = 0;
  if (gone) {
    *error = 5;
    return false;
  }
  if (answer) return answer(code, sent.back().in, static_cast<uint8_t*>(out), outBytes, bytesReturned, error);
  cansim_u32 information = 0;
  const cansim_status status = cansim_answer(&config.Raw(), static_cast<unsigned>(device), code, in, inBytes, out,
                                             outBytes, &information);
  if (status < 0) {
    *error = NtStatusToWindowsError(static_cast<uint32_t>(status));
    return false;
  }
  *bytesReturned = information;
  return true;
}

uint32_t SimJcanSystem::NtStatusToWindowsError(uint32_t status) {
  switch (status) {
    case 0xC0000010: return 1;    // invalid device request: invalid function
    case 0xC0000023: return 122;  // buffer too small
    case 0xC000000D: return 87;   // invalid parameter
    case 0xC0000001: return 31;   // unsuccessful: device not functioning
    // Any status not listed above gives 317.
    default: return 317;
  }
}

bool SimJcanSystem::OpenLogFile(const std::wstring& path, std::string* errorText) {
  if (logOpenFails) {
    refusedPaths.push_back(path);
    *errorText = "Access is denied.";
    return false;
  }
  logPath = path;
  return true;
}

}  // namespace nalo::test
