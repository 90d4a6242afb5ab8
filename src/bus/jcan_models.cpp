// The maker's CAN interface model tables.
#include "bus/jcan_models.h"

namespace nalo {

// Describes the CAN interface models through tables indexed by enum value: the driver number each
// model reports and, for USB models, its display name. The two TypeOf lookups invert the
// driver-number tables by linear search. A separate revision table gives names to the hardware
// types of the models listed there, with one name that changes from firmware 8 on.
const uint32_t kJcanPciDriverNo[kJcanPciTypeCount] = {
    0, 0x21, 0x22, 0x23, 0x24, 0x31, 0x32, 0x33, 0x35, 0x36, 0x37, 0x25, 0x26, 0x38};

const uint32_t kJcanUsbDriverNo[kJcanUsbTypeCount] = {0, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};

const wchar_t* const kJcanUsbTypeName[kJcanUsbTypeCount] = {
    L"", L"CAN-USB", L"CAN-USB/2", L"CAN-USB LS", L"CAN-USB Hub", L"CAN FD-USB/2", L"CAN FD-USB", L"CAN-USB Pro",
    L"CAN FD-USB mini"};

TJcanPciType JcanPciTypeOf(uint32_t driverNo) {
  // The search starts at index 1, so the None entry's 0 never matches; unknown numbers and 0 fall
  // through to pptNone. For example, 0x25 gives pptCanPc104 (index 11).
  for (int i = 1; i < kJcanPciTypeCount; ++i) {
    if (kJcanPciDriverNo[i] == driverNo) return static_cast<TJcanPciType>(i);
  }
  return pptNone;
}

TJcanUsbType JcanUsbTypeOf(uint32_t driverNo) {
  // For example, 0x45 gives putCanFdUsb2 at index 5, and 0x49 gives putNone.
  for (int i = 1; i < kJcanUsbTypeCount; ++i) {
    if (kJcanUsbDriverNo[i] == driverNo) return static_cast<TJcanUsbType>(i);
  }
  return putNone;
}

namespace {

struct HardwareRevision {
  uint32_t driverNo;
  uint32_t hardwareType;
  const wchar_t* name;
  const wchar_t* nameFrom8;  // the name with firmware 8 or later, when it differs
};

// The FD models' board revisions. Revision 2 of the FD-USB/2 was reworked for firmware 8.
constexpr HardwareRevision kRevisions[] = {
    {0x45, 1, L"FD-USB/2 Rev. A", nullptr},
    {0x45, 2, L"FD-USB/2 Rev. B", L"FD-USB/2 Rev. B2"},
    {0x45, 3, L"FD-USB/2 Rev. C", nullptr},
    {0x46, 1, L"FD-USB Rev. A", nullptr},
    {0x46, 2, L"FD-USB Rev. B", nullptr},
    {0x48, 1, L"FD-USB mini Rev. A", nullptr},
};

}  // namespace

// These are exactly the driver numbers that have rows in kRevisions.
bool JcanHasHardwareRevisions(uint32_t driverNo) { return driverNo == 0x45 || driverNo == 0x46 || driverNo == 0x48; }

std::wstring JcanHardwareTypeText(uint32_t driverNo, uint32_t hardwareType, bool firmwareBelow8) {
  for (const HardwareRevision& row : kRevisions) {
    if (row.driverNo == driverNo && row.hardwareType == hardwareType) {
      // For example, (0x45, 2, false) gives "2 - FD-USB/2 Rev. B2", and (0x45, 2, true) gives "2 -
      // FD-USB/2 Rev. B".
      const wchar_t* name = (!firmwareBelow8 && row.nameFrom8) ? row.nameFrom8 : row.name;
      return std::to_wstring(hardwareType) + L" - " + name;
    }
  }
  // A model or revision without a row shows only the number, e.g. hardware type 7 gives "7".
  return std::to_wstring(hardwareType);
}

}  // namespace nalo
