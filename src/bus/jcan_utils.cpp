// TJcanUtils: enumeration of the CAN interfaces and their information lines.
#include "bus/jcan_utils.h"

#include "bus/jcan_drv_helper.h"

namespace nalo {

namespace {

// Handles 1 to this value are probed; handle 0 is never asked.
constexpr int kHighestHandle = 127;

TJcanDrvHelper& Helper() {
  TJcanDrvHelper::Initialize();
  return *TJcanDrvHelper::Instance();
}

// An empty hardware ID never matches, even though find("") would answer 0.
bool Occurs(const std::wstring& hardwareId, const std::wstring& systemDeviceId) {
  return !hardwareId.empty() && systemDeviceId.find(hardwareId) != std::wstring::npos;
}

// Probes the family's hardware handles from the highest down; each that answers its driver
// number becomes a device.
template <typename Device>
void Enumerate(JCANDevice family, std::vector<std::unique_ptr<Device>>& list) {
  // Cleared first, so a family without a driver leaves the list empty rather than stale.
  list.clear();
  TJcanDrvHelper& helper = Helper();
  helper.ChangeDevice(family);
  if (!helper.DeviceExists()) return;
  // Probing from 127 down puts the list in descending handle order; the Index of the information
  // lookups counts in that order.
  for (int handle = kHighestHandle; handle >= 1; --handle) {
    uint32_t driverNo = 0;
    if (helper.GetDriverNo(static_cast<uint8_t>(handle), driverNo)) {
      list.push_back(std::make_unique<Device>(driverNo, static_cast<uint8_t>(handle)));
    }
  }
}

}  // namespace

// Construction leaves the USB family selected in the shared helper.
TJcanUtils::TJcanUtils() { Helper().ChangeDevice(jcan_usb); }

TJcanUtils::~TJcanUtils() {
  TJcanDrvHelper::Finalize();
  m_UsbDevices.clear();
  m_PciDevices.clear();
}

bool TJcanUtils::ValidatePciDevices() {
  Enumerate(jcan_pci, m_PciDevices);
  return !m_PciDevices.empty();
}

bool TJcanUtils::ValidateUsbDevices() {
  Enumerate(jcan_usb, m_UsbDevices);
  return !m_UsbDevices.empty();
}

bool TJcanUtils::TryGetUsbDeviceInformation(const std::wstring& SystemDeviceID, int Index,
                                            std::vector<std::wstring>* Infos) {
  if (!Infos) return false;
  Infos->clear();
  // The list is enumerated lazily; while no device is found, every call enumerates again.
  if (m_UsbDevices.empty()) ValidateUsbDevices();
  int counter = 0;
  for (const auto& device : m_UsbDevices) {
    if (!Occurs(device->HardwareID(), SystemDeviceID)) continue;
    // A multi-channel interface is one Windows device: only its odd channels count.
    if (device->ChannelCount() > 1 && device->ChannelNo() % 2 == 0) continue;
    // Index counts only devices that match and pass the channel filter; Index 0 is the first such
    // device.
    if (counter == Index) {
      Infos->push_back(L"Firmware version: " + device->VersionText());
      Infos->push_back(L"Device ID: " + device->DeviceIdText());
      return true;
    }
    ++counter;
  }
  return false;
}

bool TJcanUtils::TryGetPciDeviceInformation(const std::wstring& SystemDeviceID, int Index,
                                            std::vector<std::wstring>* Infos) {
  if (!Infos) return false;
  Infos->clear();
  if (m_PciDevices.empty()) ValidatePciDevices();
  int counter = 0;
  for (const auto& device : m_PciDevices) {
    if (!Occurs(device->HardwareID(), SystemDeviceID)) continue;
    // Unlike USB, only channel 1 of a multi-channel PCI interface counts, so a four-channel card
    // is listed once.
    if (device->ChannelCount() > 1 && device->ChannelNo() != 1) continue;
    if (counter == Index) {
      if (device->VersionIsSet()) Infos->push_back(L"Firmware version: " + device->VersionText());
      Infos->push_back(L"Number of channels: " + std::to_wstring(device->ChannelCount()));
      if (device->DeviceIdIsSet()) Infos->push_back(L"Device ID: " + device->DeviceIdText());
      return true;
    }
    ++counter;
  }
  return false;
}

}  // namespace nalo
