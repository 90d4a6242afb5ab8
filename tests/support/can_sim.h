#pragma once
// The CAN simulator's configuration built in tests, and a JcanSystem that answers the access
// layer in-process from the same simulator code the simulator kernel driver runs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bus/jcan_system.h"
#include "cansim/cansim.h"

namespace nalo::test {

// A simulator configuration: families and their hardware.
class CanSimConfig {
 public:
  CanSimConfig() {
    std::memset(&config_, 0, sizeof config_);
    config_.magic = CANSIM_MAGIC;
    config_.size = sizeof config_;
  }
  // A family whose device object opens and passes the handshake.
  cansim_family& Family(unsigned family, uint32_t major = 4, uint32_t minor = 1, uint32_t revision = 0,
                        bool canovi4 = true) {
    cansim_family& f = config_.families[family];
    f.present = 1;
    f.canovi4 = canovi4 ? 1 : 0;
    f.version[0] = major;
    f.version[1] = minor;
    f.version[2] = revision;
    f.version[3] = 77;
    std::strcpy(f.driver_name, family == 4 ? "JCAN_PCI" : "JCAN_USB");
    return f;
  }
  // Hardware of a family with the facts every model has; the rest is set on the result.
  cansim_hw& Hardware(unsigned family, uint8_t handle, uint32_t driverNo, uint32_t serial) {
    cansim_hw& hw = config_.hw[config_.hw_count++];
    std::memset(&hw, 0, sizeof hw);
    hw.family = static_cast<uint8_t>(family);
    hw.handle = handle;
    hw.driver_no = driverNo;
    hw.serial = serial;
    hw.channel_count = 1;
    hw.device_id = 0x100 + handle;
    hw.firmware[0] = 2;
    hw.firmware[1] = 5;
    hw.firmware[2] = 17;
    std::snprintf(hw.name, sizeof hw.name, "CAN hw %u", handle);
    std::snprintf(hw.part_no, sizeof hw.part_no, "1.01.%04u", handle);
    return hw;
  }
  // An interface of channelCount channels at consecutive handles from first (channel 1 first).
  void Interface(unsigned family, uint8_t first, uint32_t channelCount, uint32_t driverNo, uint32_t serial,
                 const char* hardwareId) {
    for (uint32_t i = 0; i < channelCount; ++i) {
      cansim_hw& hw = Hardware(family, static_cast<uint8_t>(first + i), driverNo, serial);
      hw.channel = i;
      hw.channel_count = channelCount;
      std::snprintf(hw.hardware_id, sizeof hw.hardware_id, "%s", hardwareId);
    }
  }
  cansim_config& Raw() { return config_; }
  const cansim_config& Raw() const { return config_; }

 private:
  cansim_config config_;
};

// One request the layer sent.
struct SentRequest {
  JcanSystem::DeviceHandle device;
  uint32_t code;
  std::vector<uint8_t> in;
  uint32_t outBytes;
};

// The access layer's system with the simulator behind the device objects, a mutex that
// counts, and the debug outputs kept for inspection.
class SimJcanSystem : public JcanSystem {
 public:
  CanSimConfig config;
  std::vector<SentRequest> sent;
  std::vector<std::string> debugOutput;
  std::vector<std::string> logFile;  // appended texts
  bool mutexFails = false;
  bool gone = false;  // the driver disappeared: every request fails with error 5
  int lockDepth = 0;
  int lockCount = 0;
  int openHandles = 0;
  // Replaces the simulator's answer when set: return false for a failed request.
  std::function<bool(uint32_t code, const std::vector<uint8_t>& in, uint8_t* out, uint32_t outBytes,
                     uint32_t* returned, uint32_t* error)>
      answer;

  DeviceHandle OpenDevice(const std::string& name) override;
  void CloseDevice(DeviceHandle) override { --openHandles; }
  bool Control(DeviceHandle device, uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes,
               uint32_t* bytesReturned, uint32_t* error) override;
  bool AcquireMutex() override {
    if (mutexFails) return false;
    ++lockDepth;
    ++lockCount;
    return true;
  }
  void ReleaseMutex() override { --lockDepth; }
  uint32_t NtStatusToWindowsError(uint32_t status) override;
  std::string WindowsMessage(uint32_t error) override { return "message " + std::to_string(error); }
  void DebugOutput(const std::string& text) override { debugOutput.push_back(text); }
  bool OpenLogFile(const std::wstring& path, std::string* errorText) override;
  void AppendLogFile(const std::string& text) override { logFile.push_back(text); }
  void CloseLogFile() override { logPath.clear(); }
  std::string LocalTimeText() override { return "Sun Dec 13 08:00:00.000"; }
  uint32_t ProcessId() override { return 4242; }
  std::string ProgramFileName() override { return "C:\\Tools\\NaloZerArez.exe"; }
  std::wstring ConfiguredDeviceName() override { return L"jcan_usb"; }

  std::wstring logPath;                // the open log file, "" when none
  std::vector<std::wstring> refusedPaths;  // log files that could not be opened
  bool logOpenFails = false;
};

}  // namespace nalo::test
