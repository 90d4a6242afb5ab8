// TJcanDrvHelper: questions to the selected CAN driver family.
#include "bus/jcan_drv_helper.h"

#include "bus/jcan_drv.h"
#include "core/text.h"

namespace nalo {

namespace {

// Answers questions about the selected CAN driver family and its hardware handles by choosing, per
// question, between two driver interfaces. When m_usingCanovi4 is set, it reads typed parameter
// records with TJcanDrv::GetParam. Otherwise it reads numbered driver or hardware parameters into
// fixed-size buffers through the GetDriverParam and GetHwParam wrappers. ChangeDevice is the only
// place that sets the family, opens its driver and refreshes that flag and the cached version, so
// every later question goes to the family chosen last.
constexpr uint16_t kHwDriverNo = 2;
constexpr uint16_t kHwDeviceId = 50;
constexpr uint16_t kHwFirmwareMajor = 59;
constexpr uint16_t kHwFirmwareMinor = 60;
constexpr uint16_t kHwFirmwareRevision = 100;
constexpr uint16_t kRecordHardwareType = 104;
constexpr uint16_t kRecordHardwareId = 141;
constexpr uint16_t kRecordDriverVersion = 200;
constexpr uint16_t kRecordFirmware = 201;
constexpr uint16_t kDriverVersionMajor = 122;
constexpr uint32_t kTextBytes = 257;  // up to 256 characters and the zero

}  // namespace

TJcanDrvHelper::TJcanDrvHelper() {
  m_version.FromString(L"");
  // m_CurrDevice starts as jcan_unknown, so ChangeDevice's same-device check does not skip this
  // first selection, and the USB family is opened and its version cached.
  ChangeDevice(jcan_usb);
}

void TJcanDrvHelper::ChangeDevice(JCANDevice NewDevice) {
  if (NewDevice == m_CurrDevice) return;
  m_CurrDevice = NewDevice;
  // The driver counts as present only when OpenDevice returns 0; any other result code leaves
  // m_DeviceExists false.
  m_DeviceExists = TJcanDrv::OpenDevice(NewDevice) == 0;
  // This must come before GetDriverVersion, which picks its read path from m_usingCanovi4. In the
  // other order, the version would be read the previous family's way.
  m_usingCanovi4 = TJcanDrv::DeviceSupportsCanovi4(NewDevice);
  GetDriverVersion(m_version);
}

bool TJcanDrvHelper::GetDriverNo(uint8_t Hardware, uint32_t& DriverNo) {
  return GetHwParam(Hardware, kHwDriverNo, DriverNo);
}

bool TJcanDrvHelper::GetHardwareID(uint8_t Hardware, std::wstring& HardwareID) {
  HardwareID.clear();
  // The hardware ID is only available as a parameter record. Without record support this fails at
  // once and leaves the ID empty.
  if (!m_usingCanovi4) return false;
  std::wstring value;
  // The text is read into a local, so HardwareID stays empty when the driver reports an error.
  if (TJcanDrv::GetParam(m_CurrDevice, jcan_class::kHardware, Hardware, kRecordHardwareId, value) != 0) return false;
  HardwareID = value;
  return true;
}

bool TJcanDrvHelper::GetHardwareDeviceID(uint8_t Hardware, uint32_t& DeviceID) {
  DeviceID = 0;
  // Both paths ask for the same number kHwDeviceId: as a plain hardware parameter without record
  // support, and as a hardware-class record with it.
  if (!m_usingCanovi4) return GetHwParam(Hardware, kHwDeviceId, DeviceID);
  uint32_t value = 0;
  if (TJcanDrv::GetParam(m_CurrDevice, jcan_class::kHardware, Hardware, kHwDeviceId, value) != 0) return false;
  DeviceID = value;
  return true;
}

bool TJcanDrvHelper::GetHardwareType(uint8_t Hardware, uint32_t& HardwareType) {
  HardwareType = 0;
  uint32_t value = 0;
  // Short-circuit: the record is never requested when the family lacks record support.
  if (!m_usingCanovi4 ||
      TJcanDrv::GetParam(m_CurrDevice, jcan_class::kHardware, Hardware, kRecordHardwareType, value) != 0) {
    return false;
  }
  HardwareType = value;
  return true;
}

bool TJcanDrvHelper::GetHardwareFirmware(uint8_t HardwareHandle, uint32_t& Major, uint32_t& Minor,
                                         uint32_t& Revision) {
  Major = Minor = Revision = 0;
  if (m_usingCanovi4) {
    can_param_version_t version{};
    // With records, one request returns all three numbers at once.
    if (TJcanDrv::GetParam(m_CurrDevice, jcan_class::kHardware, HardwareHandle, kRecordFirmware, version) != 0) {
      return false;
    }
    Major = version.major;
    Minor = version.minor;
    Revision = version.revision;
    return true;
  }
  uint32_t major = 0, minor = 0, revision = 0;
  // These are three separate parameters. The chain stops at the first one that fails, and all
  // three outputs then stay 0 even if earlier reads worked.
  if (!GetHwParam(HardwareHandle, kHwFirmwareMajor, major) || !GetHwParam(HardwareHandle, kHwFirmwareMinor, minor) ||
      !GetHwParam(HardwareHandle, kHwFirmwareRevision, revision)) {
    return false;
  }
  Major = major;
  Minor = minor;
  Revision = revision;
  return true;
}

bool TJcanDrvHelper::GetDriverVersion(TFileVersion& Version) {
  uint32_t numbers[4] = {};
  bool ok = true;
  if (m_usingCanovi4) {
    can_param_version_t version{};
    // On failure the record stays zero-initialised, but ok is false, so those zeros are replaced
    // by an empty version below.
    ok = TJcanDrv::GetParam(m_CurrDevice, jcan_class::kDriver, 0, kRecordDriverVersion, version) == 0;
    numbers[0] = version.major;
    numbers[1] = version.minor;
    numbers[2] = version.revision;
    numbers[3] = version.build;
  } else {
    // Four consecutive driver parameters starting at kDriverVersionMajor (122 to 125) fill major,
    // minor, revision and build in order. The loop stops at the first failure.
    for (int i = 0; i < 4 && ok; ++i) ok = GetDriverParam(static_cast<uint16_t>(kDriverVersionMajor + i), numbers[i]);
  }
  if (!ok) {
    Version.FromString(L"");
    return false;
  }
  Version.FromString(std::to_wstring(static_cast<int32_t>(numbers[0])) + L"." +
                     std::to_wstring(static_cast<int32_t>(numbers[1])) + L"." +
                     std::to_wstring(static_cast<int32_t>(numbers[2])) + L"." +
                     std::to_wstring(static_cast<int32_t>(numbers[3])));
  return true;
}

bool TJcanDrvHelper::GetDriverParam(uint16_t ParamType, uint32_t& Value) {
  uint32_t value = 0;
  const bool ok = TJcanDrv::GetDriverParam(m_CurrDevice, ParamType, &value, sizeof value) == 0;
  // The buffer's contents reach the caller only with result 0. On any other result the caller gets
  // 0, whatever the driver left behind.
  Value = ok ? value : 0;
  return ok;
}

bool TJcanDrvHelper::GetHwParam(uint8_t HardwareHandle, uint16_t ParamType, uint32_t& Value) {
  uint32_t value = 0;
  const bool ok = TJcanDrv::GetHwParam(m_CurrDevice, HardwareHandle, ParamType, &value, sizeof value) == 0;
  Value = ok ? value : 0;
  return ok;
}

bool TJcanDrvHelper::GetHwParam(uint8_t HardwareHandle, uint16_t ParamType, std::wstring& Value) {
  uint32_t error = 0;
  return GetHwParam(HardwareHandle, ParamType, Value, error);
}

bool TJcanDrvHelper::GetHwParam(uint8_t HardwareHandle, uint16_t ParamType, std::wstring& Value, uint32_t& Error) {
  // Zero-filled, so the text ends with a zero whenever the driver writes fewer than 257 bytes.
  char text[kTextBytes] = {};
  Error = TJcanDrv::GetHwParam(m_CurrDevice, HardwareHandle, ParamType, text, sizeof text);
  // On failure Value is emptied and the driver's result code stays in Error for the caller.
  Value = Error == 0 ? Utf8ToWide(text) : std::wstring();
  return Error == 0;
}

}  // namespace nalo
