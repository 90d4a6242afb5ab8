// The LIN interfaces: device facts from the library, the list and the information lines.
#include "bus/jlin_utils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bus/jlin_api_helper.h"
#include "core/text.h"

namespace nalo {

namespace {

// Library parameter numbers passed to GetHardwareParam.
constexpr uint32_t kParamName = 1;
constexpr uint32_t kParamDeviceNo = 2;
constexpr uint32_t kParamChannel = 3;
constexpr uint32_t kParamFirmware = 8;
constexpr uint32_t kParamType = 13;
constexpr uint32_t kParamHardwareId = 15;
// Size of the text buffers handed to the library.
constexpr uint32_t kTextBytes = 81;
// Buffer size in handles used when the count query fails.
constexpr uint32_t kAssumedCount = 64;
// Handles are 16 bits: a larger count than this cannot be true.
constexpr uint32_t kMaxCount = 0x10000;

// JLinModelOf searches these rows in order; types 1 and 2 are the two-channel models.
constexpr JLinModel kModels[] = {
    {1, 2, L"LIN-USB/2", L"VID_1D5A&PID_0201&MI_00"},
    {2, 2, L"CAN/LIN-USB", L"VID_1D5A&PID_0202&MI_01"},
    {3, 1, L"LIN-USB", L"VID_1D5A&PID_0203"},
};

TJLinApiHelper& Api() {
  TJLinApiHelper::Initialize();
  return *TJLinApiHelper::Instance();
}

// The caller's value is written only when the library answers 0 (success).
bool ReadNumber(uint16_t handle, uint32_t param, uint32_t bufferSize, uint32_t& value) {
  uint32_t number = 0;
  if (Api().GetHardwareParam(handle, param, bufferSize, &number) != 0) return false;
  value = number;
  return true;
}

}  // namespace

const JLinModel* JLinModelOf(uint32_t type) {
  for (const JLinModel& model : kModels) {
    if (model.type == type) return &model;
  }
  return nullptr;
}

TJlinUsbDevice::TJlinUsbDevice(uint16_t Handle) : m_HwHandle(Handle) {
  TJLinApiHelper& api = Api();
  uint32_t type = 0;
  // A failed query leaves type 0, which has no row, so model is null.
  if (!ReadNumber(Handle, kParamType, 0, type)) type = 0;
  const JLinModel* model = JLinModelOf(type);

  // The extra zero byte after the 81 the library may fill guarantees a terminator; strnlen still
  // caps the length at 81.
  char text[kTextBytes + 1] = {};
  if (api.GetHardwareParam(Handle, kParamName, kTextBytes, text) == 0) {
    m_Name = Utf8ToWide(std::string(text, strnlen(text, kTextBytes)));
  } else {
    m_Name = model ? model->name : L"Unknown Device";
  }

  uint8_t firmware[kTextBytes] = {};
  if (api.GetHardwareParam(Handle, kParamFirmware, kTextBytes, firmware) == 0) {
    // Bytes 0, 2 and 4 form the version: bytes {2,0,5,0,1} give "2.5.1".
    m_Firmware = std::to_wstring(firmware[0]) + L"." + std::to_wstring(firmware[2]) + L"." + std::to_wstring(firmware[4]);
  } else {
    m_Firmware = L"Unassigned";
  }

  uint32_t hardwareId = 0;
  if (ReadNumber(Handle, kParamHardwareId, 4, hardwareId)) {
    wchar_t hex[16];
    // For example 0x1A2B gives "1A2Bh"; 16 characters hold eight hex digits, the "h" and the
    // terminator.
    std::swprintf(hex, 16, L"%Xh", hardwareId);
    m_HwId = hex;
  } else {
    m_HwId = L"Unknown ID";
  }

  uint32_t number = 0;
  m_DeviceNo = ReadNumber(Handle, kParamDeviceNo, 4, number) ? static_cast<int>(number) : -1;
  m_ChannelNo = ReadNumber(Handle, kParamChannel, 4, number) ? static_cast<int>(number) : -1;

  // An unknown model counts as single-channel and gets an empty pattern, which the information
  // lookup never matches.
  m_MultiChannelHw = model && model->channelCount == 2;
  m_ChannelCount = m_MultiChannelHw ? 2 : 1;
  m_HwDeviceId = model ? model->hardwareIdPattern : L"";
}

TJLinUtils::TJLinUtils() { Api(); }

TJLinUtils::~TJLinUtils() {
  m_Devices.clear();
  TJLinApiHelper::Finalize();
}

bool TJLinUtils::ValidateUsbDevices() {
  m_Devices.clear();
  TJLinApiHelper& api = Api();
  if (!api.IsLoaded()) return false;
  uint32_t count = 0;
  // The first call asks for the count only; if it fails, 64 handles are assumed.
  if (api.GetAvailableHardware(nullptr, 0, &count) != 0) count = kAssumedCount;
  count = std::min(count, kMaxCount);
  std::vector<uint16_t> handles(count);
  uint32_t returned = 0;
  // The size is in bytes, two per 16-bit handle: 3 handles need 6. With the cap, 0x10000 * 2
  // cannot overflow 32 bits.
  if (api.GetAvailableHardware(handles.data(), count * 2, &returned) == 0) {
    // Never more than the buffer holds, whatever the library says.
    returned = std::min(returned, count);
    for (uint32_t i = 0; i < returned; ++i) m_Devices.push_back(std::make_unique<TJlinUsbDevice>(handles[i]));
  }
  return !m_Devices.empty();
}

bool TJLinUtils::TryGetUsbDeviceInformation(const std::wstring& SystemDeviceID, int Index,
                                            std::vector<std::wstring>* Infos) {
  if (!Infos) return false;
  Infos->clear();
  // Enumerated lazily; an empty result is asked again on every call.
  if (m_Devices.empty()) ValidateUsbDevices();
  int counter = 0;
  bool found = false;
  for (const auto& device : m_Devices) {
    const std::wstring& pattern = device->HardwareDeviceID();
    if (pattern.empty() || SystemDeviceID.find(pattern) == std::wstring::npos) continue;
    // After the chosen interface's first channel only its other channel may follow: the
    // next interface ends the walk rather than adding its lines too.
    if (found && !(device->MultiChannelSupported() && device->ChannelNumber() != 1)) break;
    // Built up front because both channels of a two-channel interface use it.
    const std::wstring channelLine =
        L"Device ID: " + device->HardwareID() + L" (channel " + std::to_wstring(device->ChannelNumber()) + L")";
    // A single-channel interface is complete at once. A two-channel one sets found at its channel
    // 1 and waits for channel 2. For example, with A ch1, A ch2, B: Index 0 gives A's firmware and
    // both channel lines, while Index 1 counts A ch1, passes over A ch2 and answers with B.
    if (!device->MultiChannelSupported()) {
      if (counter == Index) {
        Infos->push_back(L"Firmware version: " + device->Firmware());
        Infos->push_back(L"Device ID: " + device->HardwareID());
        return true;
      }
      ++counter;
    } else if (device->ChannelNumber() == 1) {
      if (counter == Index) {
        Infos->push_back(L"Firmware version: " + device->Firmware());
        Infos->push_back(channelLine);
        found = true;
      } else {
        ++counter;
      }
    } else if (found && device->ChannelNumber() <= device->ChannelCount()) {
      Infos->push_back(channelLine);
      break;
    }
  }
  // Here found is set only by a two-channel interface; a single-channel match has already
  // returned.
  return found;
}

}  // namespace nalo
