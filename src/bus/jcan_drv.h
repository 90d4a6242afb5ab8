#pragma once
// TJcanDrv: the access layer to the CAN interface drivers. Every operation opens the
// family's device object on first use (with the opening handshake), serialises itself
// against every other user of the drivers on the machine through "Global\CanoviMutex",
// sends one packed request record, and turns the answer into a 32-bit result code
// (0 = success, else jcan_result codes or the driver's error bits; GetErrText names them).
// Any thread may call; no operation raises.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bus/jcan_system.h"
#include "bus/jcan_types.h"

namespace nalo {

class TJcanDrv {
 public:
  TJcanDrv() = delete;

  // Family selection and opening.
  [[nodiscard]] static uint32_t OpenDevice(JCANDevice device);
  // The family name configured for the machine (value Device of HKLM\Software\Nalowerk\Canovi2);
  // empty when none is configured. Always 0.
  [[nodiscard]] static uint32_t GetDeviceName(std::wstring& deviceName);
  // The family whose device-object name equals ADeviceName without regard to case, else jcan_unknown.
  static JCANDevice FindJCANDevice(std::wstring_view ADeviceName);

  // Hardware and nets.
  [[nodiscard]] static uint32_t RegisterHardware(JCANDevice device, uint8_t hw, uint32_t driverNo, uint16_t busID,
                                                 uint32_t portBase, uint32_t intNo);
  [[nodiscard]] static uint32_t RemoveHardware(JCANDevice device, uint8_t hw);
  [[nodiscard]] static uint32_t RegisterNet(JCANDevice device, uint8_t net, const char* name, uint8_t hw,
                                            uint32_t btr0btr1);
  [[nodiscard]] static uint32_t RegisterNet(JCANDevice device, uint8_t net, const char* name, uint8_t hw,
                                            const can_bitrate_t& bitrate);
  [[nodiscard]] static uint32_t RemoveNet(JCANDevice device, uint8_t net);
  [[nodiscard]] static uint32_t CloseAll(JCANDevice device);
  [[nodiscard]] static uint32_t Status(JCANDevice device, uint8_t hw);
  [[nodiscard]] static uint32_t GetHardwareStatus(JCANDevice device, uint8_t hw);
  [[nodiscard]] static uint32_t ResetHardware(JCANDevice device, uint8_t hw);

  // Clients and messages.
  [[nodiscard]] static uint32_t RegisterClient(JCANDevice device, const char* name, uint32_t wnd, uint8_t& client);
  [[nodiscard]] static uint32_t RemoveClient(JCANDevice device, uint8_t client);
  [[nodiscard]] static uint32_t ResetClient(JCANDevice device, uint8_t client);
  [[nodiscard]] static uint32_t ConnectToNet(JCANDevice device, uint8_t client, const char* netName, uint8_t& net);
  [[nodiscard]] static uint32_t ConnectToHardware(JCANDevice device, uint8_t client, const char* params, uint8_t& net);
  [[nodiscard]] static uint32_t DisconnectFromNet(JCANDevice device, uint8_t client, uint8_t net);
  [[nodiscard]] static uint32_t RegisterMsg(JCANDevice device, uint8_t client, uint8_t net, const can_msg_t& msg1,
                                            const can_msg_t& msg2);
  [[nodiscard]] static uint32_t RegisterMessages(JCANDevice device, uint8_t client, uint8_t net, uint32_t IDfrom,
                                                 uint32_t IDto, bool extended);
  [[nodiscard]] static uint32_t SetClientFilter(JCANDevice device, uint8_t client, uint8_t net, bool extended,
                                                uint32_t accCode, uint32_t accMask);
  [[nodiscard]] static uint32_t SetClientFilterEx(JCANDevice device, uint8_t client, uint8_t net, uint32_t filterIndex,
                                                  uint32_t filterMode, bool extended, uint32_t accCode,
                                                  uint32_t accMask);
  [[nodiscard]] static uint32_t RemoveAllMsgs(JCANDevice device, uint8_t client);
  [[nodiscard]] static uint32_t ResetClientFilter(JCANDevice device, uint8_t client);
  // Read answers 0 with an empty queue too; then msgBuff.Len is 0 and rcvNet 0.
  [[nodiscard]] static uint32_t Read(JCANDevice device, uint8_t client, can_msg_t& msgBuff, uint8_t& rcvNet,
                                     can_time_t& rcvTime);
  // multiMsgBuff holds maxMsgCount entries; msgCount never exceeds it.
  [[nodiscard]] static uint32_t ReadMulti(JCANDevice device, uint8_t client, can_multi_msg_t* multiMsgBuff,
                                          uint32_t maxMsgCount, uint32_t& msgCount);
  [[nodiscard]] static uint32_t ReadEx(JCANDevice device, uint8_t client, void* buffer, uint32_t bytesToRead,
                                       uint32_t& bytesRead);
  [[nodiscard]] static uint32_t Write(JCANDevice device, uint8_t client, uint8_t net, const can_msg_t& msgBuff,
                                      const can_time_t& sendTime);
  [[nodiscard]] static uint32_t WriteEx(JCANDevice device, const void* buffer, uint32_t bytesToWrite,
                                        uint32_t& bytesWritten);

  // Information.
  [[nodiscard]] static uint32_t GetDriverName(JCANDevice device, uint16_t hardwareType, std::string& name);
  [[nodiscard]] static uint32_t Msg2Text(JCANDevice device, const can_msg_t& msgBuff, std::string& text);
  [[nodiscard]] static uint32_t GetDiagnostic(JCANDevice device, std::string& text);
  [[nodiscard]] static uint32_t GetSystemTime(JCANDevice device, can_time_t& timeBuff);
  [[nodiscard]] static uint32_t GetSystemTime(JCANDevice device, uint64_t& time);  // microseconds
  // lpszTextBuff holds textBytes bytes; the text is cut to fit and always zero-terminated.
  [[nodiscard]] static uint32_t VersionInfo(JCANDevice device, char* lpszTextBuff, uint32_t textBytes);
  [[nodiscard]] static uint32_t VersionInfo(JCANDevice device, std::string& versionText);
  [[nodiscard]] static uint32_t GetVersionInfo(JCANDevice device, std::string& versionText);
  // Lists the hardware of deviceFilter, or of every family when it is jcan_unknown, into
  // hardwareBuff (never more entries than it holds).
  [[nodiscard]] static uint32_t GetAvailableHardware(JCANDevice deviceFilter,
                                                     std::span<can_available_hardware_t> hardwareBuff,
                                                     uint32_t& hardwareCount);
  static bool GetDriverVersion(JCANDevice device, uint32_t& nMajor, uint32_t& nMinor, uint32_t& nRevision);

  // Legacy parameters: pBuff receives a number (4 bytes), a zero-terminated text of at most
  // buffLen - 1 characters, or binary data of at most buffLen bytes, by the parameter's kind.
  [[nodiscard]] static uint32_t GetDriverParam(JCANDevice device, uint16_t param, void* pBuff, uint32_t buffLen);
  [[nodiscard]] static uint32_t SetDriverParam(JCANDevice device, uint16_t param, uint32_t value);
  [[nodiscard]] static uint32_t SetDriverParam(JCANDevice device, uint16_t param, const char* value);
  [[nodiscard]] static uint32_t GetHwParam(JCANDevice device, uint8_t hw, uint16_t param, void* pBuff,
                                           uint32_t buffLen);
  [[nodiscard]] static uint32_t SetHwParam(JCANDevice device, uint8_t hw, uint16_t param, uint32_t value);
  [[nodiscard]] static uint32_t SetHwParam(JCANDevice device, uint8_t hw, uint16_t param, const char* value);
  [[nodiscard]] static uint32_t SetHwParam(JCANDevice device, uint8_t hw, uint16_t param, const void* data,
                                           uint32_t dataBytes);
  [[nodiscard]] static uint32_t GetNetParam(JCANDevice device, uint8_t net, uint16_t param, void* pBuff,
                                            uint32_t buffLen);
  [[nodiscard]] static uint32_t SetNetParam(JCANDevice device, uint8_t net, uint16_t param, uint32_t value);
  [[nodiscard]] static uint32_t SetNetParam(JCANDevice device, uint8_t net, uint16_t param, const char* value);
  [[nodiscard]] static uint32_t GetClientParam(JCANDevice device, uint8_t client, uint16_t param, void* pBuff,
                                               uint32_t buffLen);
  [[nodiscard]] static uint32_t SetClientParam(JCANDevice device, uint8_t client, uint16_t param, uint32_t value);
  [[nodiscard]] static uint32_t SetClientParam(JCANDevice device, uint8_t client, uint16_t param, const char* value);

  // Parameter records: param.size bytes of the record are sent (at most 268) and the answer
  // is copied back over them. Records of class 5 with handle 0 are answered by this layer
  // (149 LogLevel, 150 log directory as UTF-8).
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, can_param_base_t& param);
  [[nodiscard]] static uint32_t SetParam(JCANDevice device, can_param_base_t& param);
  // Typed forms: build the record, send it and hand back its value.
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                                         uint32_t& value);
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                                         uint64_t& value);
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                                         std::string& value);  // 8-bit text, up to 256 characters
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                                         std::wstring& value);  // the same text as UTF-16
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                                         std::array<uint8_t, 256>& value);
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                                         can_param_version_t& value);  // the copy's size is 32
  [[nodiscard]] static uint32_t GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                                         can_param_filter_t& value);

  // Names of the bits set in error, each followed by a blank; "OK" for 0.
  static std::string GetErrText(uint32_t error, bool canovi2Style);
  // The same into lpszTextBuff of textBytes bytes (cut to fit, zero-terminated). Always 0.
  static uint32_t GetErrText(uint32_t error, char* lpszTextBuff, uint32_t textBytes, bool canovi2Style);
  static uint32_t GetErrText(uint32_t error, std::wstring& errorText, bool canovi2Style);
  static void BitrateToBitsPerSecond(const can_bitrate_t& bitrate, uint32_t& nominalBps, uint32_t& dataBps);
  // The text of a message as the debug log writes it: "%.8X %u" (extended) or "%.3X %u", then the bytes.
  static std::string MessageText(const can_msg_t& msg);

  static uint32_t GetNetClientCount(JCANDevice device, uint8_t net);  // 0 on error
  static uint8_t FindNetHandle(JCANDevice device, const char* netName);  // 0 when none

  // Per family; false / 127 until the family has been opened.
  static bool DeviceSupportsCanovi4(JCANDevice device);
  static bool DeviceSupportsBusPassiveError(JCANDevice device);
  static uint32_t MaxHardwareHandle(JCANDevice device);
  static uint32_t MaxNetHandle(JCANDevice device);
  static uint32_t MaxClientHandle(JCANDevice device);

  // Program end: ends an open debug log, closes every family's handle and clears the flags.
  // The next operation starts afresh.
  static void Finalize();
  // Puts another system below the layer (tests); nullptr restores the operating system's.
  // Finalizes first.
  static void UseSystem(JcanSystem* system);
};

}  // namespace nalo
