// The CAN device objects: their facts and texts.
#include "bus/jcan_devices.h"

#include <cstdio>

#include "bus/jcan_drv_helper.h"

namespace nalo {

namespace {

constexpr uint16_t kHwChannel = 35;
constexpr uint16_t kHwSerial = 51;
constexpr uint16_t kHwLocation = 57;
constexpr uint16_t kHwChannelCount = 129;
constexpr uint16_t kHwPartNumber = 130;

TJcanDrvHelper& Helper() {
  TJcanDrvHelper::Initialize();
  return *TJcanDrvHelper::Instance();
}

std::wstring VersionFrom(uint32_t major, uint32_t minor, uint32_t revision) {
  return std::to_wstring(static_cast<int32_t>(major)) + L"." + std::to_wstring(static_cast<int32_t>(minor)) + L"." +
         std::to_wstring(static_cast<int32_t>(revision)) + L".0";
}

}  // namespace

// Lower-case hex with an "h" suffix, so 255 gives "ffh". Eight hex digits, the suffix and the
// terminating zero fit in the 16-character buffer.
std::wstring JcanHexText(uint32_t value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%xh", value);
  return text;
}

// A firmware read that succeeds but returns 0.0.0 counts as unknown. m_VersionIsSet follows the
// parse result, so VersionText reads "Unknown" either way.
TJcanPciDevice::TJcanPciDevice(uint32_t DriverNo, uint8_t HardwareHandle)
    : m_Type(JcanPciTypeOf(DriverNo)), m_DriverNo(DriverNo), m_HwHandle(HardwareHandle) {
  TJcanDrvHelper& helper = Helper();
  uint32_t major = 0, minor = 0, revision = 0;
  // Firmware that did not parse also leaves m_VersionIsSet false.
  if (helper.GetHardwareFirmware(HardwareHandle, major, minor, revision) && (major || minor || revision)) {
    m_Version.FromString(VersionFrom(major, minor, revision));
    m_VersionIsSet = m_Version.m_isValid;
  }
  m_DeviceIDIsSet = helper.GetHardwareDeviceID(HardwareHandle, m_DeviceID);
  helper.GetHwParam(HardwareHandle, kHwSerial, m_SerialNo);
  uint32_t channel = 0;
  // The stored channel counts from 1 (a raw 0 becomes 1), so 0 can mean a failed read.
  m_ChannelNo = helper.GetHwParam(HardwareHandle, kHwChannel, channel) ? channel + 1 : 0;
  uint32_t count = 0;
  // A failed read gives one channel, matching the member's default.
  m_ChannelCount = helper.GetHwParam(HardwareHandle, kHwChannelCount, count) ? count : 1;
  helper.GetHardwareID(HardwareHandle, m_HardwareID);
}

std::wstring TJcanPciDevice::VersionText() const { return m_VersionIsSet ? m_Version.AsString(3) : L"Unknown"; }

std::wstring TJcanPciDevice::DeviceIdText() const { return m_DeviceIDIsSet ? JcanHexText(m_DeviceID) : L"Unknown"; }

// Unlike the PCI form, this parses the version even when firmware is 0.0.0, and it keeps whatever
// device ID the read left, with no flag for success.
TJcanUsbDevice::TJcanUsbDevice(uint32_t DriverNo, uint8_t HardwareHandle)
    : m_Type(JcanUsbTypeOf(DriverNo)), m_DriverNo(DriverNo), m_HwHandle(HardwareHandle) {
  TJcanDrvHelper& helper = Helper();
  uint32_t major = 0, minor = 0, revision = 0;
  const bool firmwareKnown = helper.GetHardwareFirmware(HardwareHandle, major, minor, revision);
  if (firmwareKnown) m_Version.FromString(VersionFrom(major, minor, revision));
  helper.GetHardwareDeviceID(HardwareHandle, m_DeviceID);
  helper.GetHwParam(HardwareHandle, kHwSerial, m_SerialNo);
  uint32_t channel = 0;
  m_ChannelNo = helper.GetHwParam(HardwareHandle, kHwChannel, channel) ? channel + 1 : 0;
  helper.GetHardwareID(HardwareHandle, m_HardwareID);
  uint32_t count = 0;
  // A failed read or a reported count of zero falls back to the model: 1 for the single-channel
  // models, 2 for the two "2" models, and 0 for any other type.
  if (helper.GetHwParam(HardwareHandle, kHwChannelCount, count) && count != 0) {
    m_ChannelCount = count;
  } else {
    switch (m_Type) {
      case putCanUsb: case putCanUsbLs: case putCanFdUsb: case putCanFdUsbMini: m_ChannelCount = 1; break;
      case putCanUsb2: case putCanFdUsb2: m_ChannelCount = 2; break;
      default: m_ChannelCount = 0; break;
    }
  }

  uint32_t error = 0;
  // On failure the part number becomes the error text, so error 0x1F reads "Error code:
  // 0000001Fh".
  if (!helper.GetHwParam(HardwareHandle, kHwPartNumber, m_PartNumber, error)) {
    wchar_t text[32];
    std::swprintf(text, 32, L"Error code: %.8Xh", error);
    m_PartNumber = text;
  }
  // Cleared on failure so a partly written value is not kept.
  if (!helper.GetHwParam(HardwareHandle, kHwLocation, m_UserLocation)) m_UserLocation.clear();
  uint32_t hardwareType = 0;
  // The type text needs the driver number to have revisions, the newer driver interface and a
  // successful type read. Its last argument is true only for firmware that was read and is below
  // 8.0.
  if (JcanHasHardwareRevisions(DriverNo) && helper.UsingCanovi4() && helper.GetHardwareType(HardwareHandle, hardwareType)) {
    m_HardwareTypeText = JcanHardwareTypeText(DriverNo, hardwareType, firmwareKnown && m_Version < 8.0);
  }
}

bool TJcanUsbDevice::IsFD() const { return m_Type == putCanFdUsb2 || m_Type == putCanFdUsb || m_Type == putCanFdUsbMini; }

std::wstring TJcanUsbDevice::DriverNoText() const { return JcanHexText(m_DriverNo); }

std::wstring TJcanUsbDevice::TypeText() const { return kJcanUsbTypeName[m_Type]; }

// putCanUsb shows two version numbers and every other model shows three.
std::wstring TJcanUsbDevice::VersionText() const { return m_Version.AsString(m_Type == putCanUsb ? 2 : 3); }

std::wstring TJcanUsbDevice::DeviceIdText() const { return JcanHexText(m_DeviceID); }

std::wstring TJcanUsbDevice::SerialNoText() const {
  wchar_t text[40];
  // Decimal first, then hex: serial 4660 gives "4660 (1234h)".
  std::swprintf(text, 40, L"%u (%xh)", m_SerialNo, m_SerialNo);
  return text;
}

std::wstring TJcanUsbDevice::ChannelNoText() const {
  // Channel 2 of a two-channel interface gives "2". An unknown channel (0) or a single-channel
  // interface gives "".
  return m_ChannelNo != 0 && m_ChannelCount > 1 ? std::to_wstring(m_ChannelNo) : std::wstring();
}

}  // namespace nalo
