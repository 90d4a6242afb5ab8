#pragma once
// The maker's connected LIN interfaces through the LIN library: TJlinUsbDevice per
// hardware handle, the list in the singleton TJLinUtils (TInstance; one thread at a time).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/instance.h"

namespace nalo {

// The LIN-capable models by hardware type (library parameter 13): types 1 and 2 have two
// channels, type 3 one; other types have no row.
struct JLinModel {
  uint32_t type;
  int channelCount;
  const wchar_t* name;
  const wchar_t* hardwareIdPattern;  // the Windows hardware ID of the model's USB function
};
const JLinModel* JLinModelOf(uint32_t type);

class TJlinUsbDevice {
 public:
  // Reads the device's facts from the library; each failing query falls back to its default.
  explicit TJlinUsbDevice(uint16_t Handle);

  uint16_t HardwareHandle() const { return m_HwHandle; }
  const std::wstring& HardwareID() const { return m_HwId; }  // "%Xh" or "Unknown ID"
  int DeviceNumber() const { return m_DeviceNo; }            // -1 when unknown
  const std::wstring& HardwareDeviceID() const { return m_HwDeviceId; }
  int ChannelNumber() const { return m_ChannelNo; }  // -1 when unknown
  int ChannelCount() const { return m_ChannelCount; }
  bool MultiChannelSupported() const { return m_MultiChannelHw; }
  const std::wstring& Name() const { return m_Name; }
  const std::wstring& Firmware() const { return m_Firmware; }  // "%u.%u.%u" or "Unassigned"

 private:
  uint16_t m_HwHandle = 0;
  std::wstring m_HwId;
  std::wstring m_HwDeviceId;
  int m_DeviceNo = -1;
  int m_ChannelCount = 1;
  int m_ChannelNo = -1;
  bool m_MultiChannelHw = false;
  std::wstring m_Name;
  std::wstring m_Firmware;
};

class TJLinUtils : public TInstance<TJLinUtils> {
 public:
  ~TJLinUtils();

  // Empty the list, ask the library for its hardware, answer whether the list is non-empty.
  bool ValidateUsbDevices();
  const std::vector<std::unique_ptr<TJlinUsbDevice>>& Devices() const { return m_Devices; }

  // Infos receives the lines of the Index-th interface (from 0) whose model's hardware-ID
  // pattern occurs in SystemDeviceID: "Firmware version: %s" and "Device ID: %s", for a
  // two-channel interface "Device ID: %s (channel %d)" per channel. False when there is none.
  bool TryGetUsbDeviceInformation(const std::wstring& SystemDeviceID, int Index, std::vector<std::wstring>* Infos);

 private:
  friend class TInstance<TJLinUtils>;
  TJLinUtils();

  std::vector<std::unique_ptr<TJlinUsbDevice>> m_Devices;
};

}  // namespace nalo
