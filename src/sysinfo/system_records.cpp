/*
 * Implements the two out-of-line members of the device list and the reset of one category's fields
 * in the collected facts. Reset is the step that empties a category before it is collected again.
 */
#include "sysinfo/system_records.h"

#include "core/text.h"

namespace nalo {

// Appends without checking for duplicates, so the same ID added twice gives two devices; callers
// that want one device per ID ask Exists first. The pointer stays valid until Clear, because each
// device has its own heap block.
TNaloDevice* TNaloDevices::AddDevice(std::wstring NewDeviceID) {
  items_.push_back(std::make_unique<TNaloDevice>(std::move(NewDeviceID)));
  return items_.back().get();
}

// Linear scan over all devices; with ASCII case ignored, an ID with lower-case letters finds one
// held with upper-case letters.
bool TNaloDevices::Exists(std::wstring_view DeviceID) const {
  for (const auto& device : items_) {
    if (SameTextAscii(device->DeviceID(), DeviceID)) return true;
  }
  return false;
}

// A value outside the enumerators leaves every field untouched. Clearing FNaloDevices destroys its
// devices, so pointers returned by AddDevice are invalid afterwards.
void TSystemInformation::Reset(TInfoType type) {
  switch (type) {
    case itOperationInfo: FOpSystem = {}; break;
    case itFrameworkInfo: FSwFrameworks.clear(); break;
    case itComputerInfo: FCompSystem = {}; break;
    case itBaseBoardInfo: FBaseBoard = {}; break;
    case itBiosInfo: FBios = {}; break;
    case itProcessorInfo: FProcessor = {}; break;
    case itDiskInfo: FSystemDisk = {}; break;
    case itDriveInfo: FSystemDrive = {}; break;
    case itCDRomInfo: FCDRomDrives.clear(); break;
    case itVideoCardInfo: FVideoCards.clear(); break;
    case itMonitorInfo: FMonitorInfos.clear(); break;
    case itParallelPortInfo: FParallelPorts.clear(); break;
    case itNaloDeviceInfo: FNaloDevices.Clear(); break;
    case itNaloServiceInfo: FNaloServices.clear(); break;
    case itNaloPathInfo: FNaloPathFiles.clear(); break;
    case itNaloNuGetPackages: FNaloNuGetInfos.clear(); break;
    case itPerformanceInfo: FPerformance = {}; break;
  }
}

}  // namespace nalo
