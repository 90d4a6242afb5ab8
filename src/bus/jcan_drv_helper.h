#pragma once
// TJcanDrvHelper: the selected CAN driver family and single questions about one of its
// hardware handles. Each question answers whether it worked; numeric outs are 0 and texts
// empty when it did not. Process-wide singleton (TInstance); one thread at a time.
#include <cstdint>
#include <string>

#include "bus/instance.h"
#include "bus/jcan_types.h"
#include "versions/version.h"

namespace nalo {

class TJcanDrvHelper : public TInstance<TJcanDrvHelper> {
 public:
  JCANDevice CurrentDevice() const { return m_CurrDevice; }
  bool DeviceExists() const { return m_DeviceExists; }
  // The selected driver's version; not valid when it could not be read.
  const TFileVersion& Version() const { return m_version; }
  // The selected driver answers parameter records.
  bool UsingCanovi4() const { return m_usingCanovi4; }

  // Selects a family: opens its driver and reads its version. Nothing when already selected.
  void ChangeDevice(JCANDevice NewDevice);

  bool GetDriverNo(uint8_t Hardware, uint32_t& DriverNo);
  bool GetHardwareID(uint8_t Hardware, std::wstring& HardwareID);
  bool GetHardwareDeviceID(uint8_t Hardware, uint32_t& DeviceID);
  bool GetHardwareType(uint8_t Hardware, uint32_t& HardwareType);
  bool GetHardwareFirmware(uint8_t HardwareHandle, uint32_t& Major, uint32_t& Minor, uint32_t& Revision);
  bool GetDriverVersion(TFileVersion& Version);

  bool GetDriverParam(uint16_t ParamType, uint32_t& Value);
  bool GetHwParam(uint8_t HardwareHandle, uint16_t ParamType, uint32_t& Value);
  // Texts of up to 256 characters; the last form also hands back the result code.
  bool GetHwParam(uint8_t HardwareHandle, uint16_t ParamType, std::wstring& Value);
  bool GetHwParam(uint8_t HardwareHandle, uint16_t ParamType, std::wstring& Value, uint32_t& Error);

 private:
  friend class TInstance<TJcanDrvHelper>;
  TJcanDrvHelper();

  JCANDevice m_CurrDevice = jcan_unknown;
  bool m_DeviceExists = false;
  bool m_usingCanovi4 = false;
  TFileVersion m_version;
};

}  // namespace nalo
