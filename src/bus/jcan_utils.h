#pragma once
// TJcanUtils: the lists of connected PCI and USB CAN interfaces and the information lines of
// the n-th one that carries a Windows device ID. Process-wide singleton (TInstance); one
// thread at a time. Never raises for driver problems: a missing driver leaves a list empty.
#include <memory>
#include <string>
#include <vector>

#include "bus/instance.h"
#include "bus/jcan_devices.h"

namespace nalo {

class TJcanUtils : public TInstance<TJcanUtils> {
 public:
  ~TJcanUtils();

  // Empty the list, enumerate hardware handles 127 down to 1 of the family, answer whether
  // the list is non-empty. The USB enumeration leaves the USB family selected, the PCI one the PCI family.
  bool ValidatePciDevices();
  bool ValidateUsbDevices();

  const std::vector<std::unique_ptr<TJcanUsbDevice>>& UsbDevices() const { return m_UsbDevices; }
  const std::vector<std::unique_ptr<TJcanPciDevice>>& PciDevices() const { return m_PciDevices; }

  // Infos receives the lines of the Index-th device (counted from 0) whose hardware ID occurs
  // in SystemDeviceID: "Firmware version: %s" and "Device ID: %s" (USB); firmware when known,
  // "Number of channels: %d" and device ID when known (PCI). Only one channel of a
  // multi-channel interface counts. False (Infos empty) when there is none or Infos is null.
  bool TryGetUsbDeviceInformation(const std::wstring& SystemDeviceID, int Index, std::vector<std::wstring>* Infos);
  bool TryGetPciDeviceInformation(const std::wstring& SystemDeviceID, int Index, std::vector<std::wstring>* Infos);

 private:
  friend class TInstance<TJcanUtils>;
  TJcanUtils();

  std::vector<std::unique_ptr<TJcanPciDevice>> m_PciDevices;
  std::vector<std::unique_ptr<TJcanUsbDevice>> m_UsbDevices;
};

}  // namespace nalo
