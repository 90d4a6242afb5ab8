#include "sysinfo/system_records.h"

#include "core/text.h"

namespace nalo {

TNaloDevice* TNaloDevices::AddDevice(std::wstring NewDeviceID) {
  items_.push_back(std::make_unique<TNaloDevice>(std::move(NewDeviceID)));
  return items_.back().get();
}

bool TNaloDevices::Exists(std::wstring_view DeviceID) const {
  for (const auto& device : items_) {
    if (SameText(device->DeviceID(), DeviceID)) return true;
  }
  return false;
}

}  // namespace nalo
