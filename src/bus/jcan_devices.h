#pragma once
// The maker's connected CAN interfaces as device objects: facts read once from the selected
// driver family (TJcanDrvHelper) when the object is created.
#include <cstdint>
#include <string>

#include "bus/jcan_models.h"
#include "versions/version.h"

namespace nalo {

// One channel of a PCI-family card.
class TJcanPciDevice {
 public:
  TJcanPciDevice(uint32_t DriverNo, uint8_t HardwareHandle);

  TJcanPciType Type_() const { return m_Type; }
  uint32_t DriverNo() const { return m_DriverNo; }
  uint8_t HardwareHandle() const { return m_HwHandle; }
  uint32_t ChannelNo() const { return m_ChannelNo; }  // from 1; 0 = unknown
  uint32_t ChannelCount() const { return m_ChannelCount; }
  const std::wstring& HardwareID() const { return m_HardwareID; }
  const TFileVersion& Version() const { return m_Version; }
  bool VersionIsSet() const { return m_VersionIsSet; }
  bool DeviceIdIsSet() const { return m_DeviceIDIsSet; }
  std::wstring VersionText() const;   // "major.minor.revision" or "Unknown"
  std::wstring DeviceIdText() const;  // "%xh" or "Unknown"

 private:
  TJcanPciType m_Type = pptNone;
  uint32_t m_DriverNo = 0;
  uint8_t m_HwHandle = 0;
  TFileVersion m_Version;
  bool m_VersionIsSet = false;
  uint32_t m_SerialNo = 0;
  uint32_t m_DeviceID = 0;
  bool m_DeviceIDIsSet = false;
  uint32_t m_ChannelNo = 0;
  uint32_t m_ChannelCount = 1;
  std::wstring m_HardwareID;
};

// One channel of a USB-family interface.
class TJcanUsbDevice {
 public:
  TJcanUsbDevice(uint32_t DriverNo, uint8_t HardwareHandle);

  TJcanUsbType Type_() const { return m_Type; }
  uint32_t DriverNo() const { return m_DriverNo; }
  uint8_t Handle() const { return m_HwHandle; }
  uint32_t ChannelNo() const { return m_ChannelNo; }  // from 1; 0 = unknown
  uint32_t ChannelCount() const { return m_ChannelCount; }
  uint32_t SerialNo() const { return m_SerialNo; }
  const std::wstring& HardwareID() const { return m_HardwareID; }
  const TFileVersion& Version() const { return m_Version; }
  bool IsFD() const;

  std::wstring DriverNoText() const;     // "%xh"
  std::wstring TypeText() const;         // the model's display name
  std::wstring VersionText() const;      // two numbers for the first model, three for the others; "?" unknown
  std::wstring DeviceIdText() const;     // "%xh"
  std::wstring SerialNoText() const;     // "%u (%xh)"
  std::wstring ChannelNoText() const;    // the channel on a multi-channel interface, else ""
  const std::wstring& PartNumber() const { return m_PartNumber; }  // or "Error code: %.8Xh"
  const std::wstring& UserLocationInfo() const { return m_UserLocation; }
  const std::wstring& HardwareTypeText() const { return m_HardwareTypeText; }

 private:
  TJcanUsbType m_Type = putNone;
  uint32_t m_DriverNo = 0;
  uint8_t m_HwHandle = 0;
  TFileVersion m_Version;
  uint32_t m_SerialNo = 0;
  uint32_t m_DeviceID = 0;
  uint32_t m_ChannelNo = 0;
  uint32_t m_ChannelCount = 0;
  std::wstring m_HardwareID;
  // Read with the other facts, while this device's family is the selected one.
  std::wstring m_PartNumber;
  std::wstring m_UserLocation;
  std::wstring m_HardwareTypeText;
};

// "%xh" of a number.
std::wstring JcanHexText(uint32_t value);

}  // namespace nalo
