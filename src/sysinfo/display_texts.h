#pragma once
// Display texts of the screen and the monitors. Portable: the Windows side reads the
// settings, these routines word them.
#include <optional>
#include <string>

#include "sysinfo/system_records.h"

namespace nalo {

// "16M colors, true color (32 bit color depth)" and the like; "Unknown color" for a depth
// without a name.
std::wstring ColorDepthText(int bitsPerPixel);

// The current settings of one display device, each part only when the device reports it.
struct TDisplaySettings {
  std::optional<long> width, height, frequency, bitsPerPixel;
  std::optional<long> x, y;
  std::optional<long> orientation;
};

// One monitor attached to the desktop, numbered from 1. settings: none when the device's
// current settings could not be read (resolution and position stay empty). monitorWidth and
// monitorHeight: the size of the monitor whose number is the device index; none when there is
// no such monitor (the scale is then 100).
TMonitorInfo MonitorInfoOf(int number, bool primary, const std::optional<TDisplaySettings>& settings,
                           std::optional<long> monitorWidth, std::optional<long> monitorHeight);

}  // namespace nalo
