#pragma once
// A LIN library stand-in in-process: devices by handle and switches for its failures.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "bus/jlin_api_helper.h"

namespace nalo::test {

struct LinFakeDevice {
  uint16_t handle;
  const char* name;  // nullptr: the query fails
  int deviceNo, channel, type, hwid;  // -1: the query fails
  uint8_t firmware[3];
  bool firmwareFails = false;
};

class LinFakeLibrary : public JLinLibrary {
 public:
  std::vector<LinFakeDevice> devices;
  uint32_t reportedCount = 0;    // 0: the real count
  uint32_t listedCount = 0;      // claims of the listing call; 0: what fits
  bool countFails = false;
  bool listFails = false;
  bool hasHardwareParam = true;  // false: the entry point is missing
  std::vector<uint32_t> countCalls;  // buffer sizes of the listing calls
  std::vector<uint32_t> typeBufferSizes;
  std::map<uint16_t, const LinFakeDevice*> index;  // by handle, built on first use
  const LinFakeDevice* indexed = nullptr;            // the list the index was built for

  int32_t RegisterClient(const char*, uintptr_t, uint16_t* client) override {
    *client = 1;
    return 0;
  }
  int32_t RemoveClient(uint16_t) override { return 0; }
  int32_t GetAvailableHardware(uint16_t* buffer, uint32_t bufferSize, uint32_t* count) override {
    if (!buffer) {
      if (countFails) return 5;
      *count = reportedCount ? reportedCount : static_cast<uint32_t>(devices.size());
      return 0;
    }
    countCalls.push_back(bufferSize);
    if (listFails) return 6;
    const uint32_t fits = std::min<uint32_t>(bufferSize / 2, static_cast<uint32_t>(devices.size()));
    for (uint32_t i = 0; i < fits; ++i) buffer[i] = devices[i].handle;
    *count = listedCount ? listedCount : fits;
    return 0;
  }
  int32_t GetHardwareParam(uint16_t handle, uint32_t param, void* buffer, uint32_t bufferSize) override {
    if (!hasHardwareParam) return kJLinNotLoaded;
    if (index.size() != devices.size() || indexed != devices.data()) {
      index.clear();
      indexed = devices.data();
      for (const LinFakeDevice& device : devices) index[device.handle] = &device;
    }
    const auto found = index.find(handle);
    if (found == index.end()) return 1;
    const LinFakeDevice* d = found->second;
    auto number = [&](int value) {
      if (value < 0) return 4;
      std::memcpy(buffer, &value, 4);
      return 0;
    };
    switch (param) {
      case 1:
        if (!d->name || bufferSize < 81) return 4;
        std::strcpy(static_cast<char*>(buffer), d->name);
        return 0;
      case 2: return number(d->deviceNo);
      case 3: return number(d->channel);
      case 8: {
        if (d->firmwareFails || bufferSize < 81) return 4;
        auto* bytes = static_cast<uint8_t*>(buffer);
        bytes[0] = d->firmware[0];
        bytes[2] = d->firmware[1];
        bytes[4] = d->firmware[2];
        return 0;
      }
      case 13:
        typeBufferSizes.push_back(bufferSize);
        return number(d->type);
      case 15: return number(d->hwid);
      default: return 4;
    }
  }
};

}  // namespace nalo::test
