#pragma once
// The maker's CAN interface models as the drivers report them (hardware parameter 2, the
// driver number), with their display names and hardware revisions.
#include <cstdint>
#include <string>

namespace nalo {

// PCI-family models (driver jcan_pci).
enum TJcanPciType {
  pptNone,
  pptCanPci1,      // CAN-PCI, one channel
  pptCanPci2,      // CAN-PCI/2
  pptCanPci4,      // CAN-PCI/4
  pptCanPciLs2,    // CAN-PCI/2 low-speed
  pptCanPcie1,     // CAN-PCIe
  pptCanPcie2,     // CAN-PCIe/2
  pptCanPcie4,     // CAN-PCIe/4
  pptCanPcieFd1,   // CAN FD-PCIe
  pptCanPcieFd2,   // CAN FD-PCIe/2
  pptCanPcieFd4,   // CAN FD-PCIe/4
  pptCanPc104,     // CAN-PC/104+
  pptCanCpci2,     // CAN-cPCI/2
  pptCanMiniPcie2  // CAN-miniPCIe/2
};
inline constexpr int kJcanPciTypeCount = 14;

// USB-family models (driver jcan_usb).
enum TJcanUsbType {
  putNone,
  putCanUsb,       // CAN-USB, the first model: firmware shown with two numbers
  putCanUsb2,      // CAN-USB/2
  putCanUsbLs,     // CAN-USB LS
  putCanUsbHub,    // CAN-USB Hub: channels only from the driver
  putCanFdUsb2,    // CAN FD-USB/2
  putCanFdUsb,     // CAN FD-USB
  putCanUsbPro,    // CAN-USB Pro: channels only from the driver
  putCanFdUsbMini  // CAN FD-USB mini
};
inline constexpr int kJcanUsbTypeCount = 9;

// Driver numbers indexed by type (0 for the None values).
extern const uint32_t kJcanPciDriverNo[kJcanPciTypeCount];
extern const uint32_t kJcanUsbDriverNo[kJcanUsbTypeCount];
// Display names of the USB models ("" for putNone).
extern const wchar_t* const kJcanUsbTypeName[kJcanUsbTypeCount];

// The first type with driverNo, else the None value.
TJcanPciType JcanPciTypeOf(uint32_t driverNo);
TJcanUsbType JcanUsbTypeOf(uint32_t driverNo);

// Whether the model's hardware revision (GetHardwareType) has names: three FD models.
bool JcanHasHardwareRevisions(uint32_t driverNo);
// "<number> - <name>" of a hardware revision of the model, its decimal number when it has no
// row. firmwareBelow8: the firmware version compares below the real number 8.
std::wstring JcanHardwareTypeText(uint32_t driverNo, uint32_t hardwareType, bool firmwareBelow8);

}  // namespace nalo
