/*
 * Words numeric display settings as text: a name for each colour depth, and the name, resolution,
 * scale and position lines of one monitor. Any part a device does not report shows as "?".
 */
#include "sysinfo/display_texts.h"

namespace nalo {

namespace {

// Returns the number as text, or "?" when the device did not report it.
std::wstring PartText(const std::optional<long>& value) { return value ? std::to_wstring(*value) : L"?"; }

}  // namespace

std::wstring ColorDepthText(int bitsPerPixel) {
  const std::wstring bits = std::to_wstring(bitsPerPixel);
  // 24 and 32 bits share the true-colour text; any other depth, such as 15 or 1, becomes "Unknown
  // color".
  switch (bitsPerPixel) {
    case 4: return L"16 colors (" + bits + L" bit color depth)";
    case 8: return L"256 colors (" + bits + L" bit color depth)";
    case 16: return L"64K colors, high color (" + bits + L" bit color depth)";
    case 24:
    case 32: return L"16M colors, true color (" + bits + L" bit color depth)";
    default: return L"Unknown color";
  }
}

TMonitorInfo MonitorInfoOf(int number, bool primary, const std::optional<TDisplaySettings>& settings,
                           std::optional<long> monitorWidth, std::optional<long> monitorHeight) {
  TMonitorInfo info;
  info.sName = L"Monitor " + std::to_wstring(number) + (primary ? L" - Primary" : L"");
  // Without settings, only the name is filled.
  if (!settings) return info;
  const TDisplaySettings& s = *settings;
  std::wstring scale = L"?";
  // The scale averages the width and height percentages of the settings against the monitor's
  // size, truncated. For example, 1920x1080 against 1280x720 gives 150 and 150, so "150". If only
  // a width of 1920 is reported against 1920, the result is (100+0)/2 = 50. With neither dimension
  // reported, the scale stays "?".
  if (s.width || s.height) {
    if (!monitorWidth || !monitorHeight) {
      scale = L"100";
    } else {
      // A monitor of no size would divide by zero: its share counts as nothing.
      const long long w = s.width && *monitorWidth > 0 ? static_cast<long long>(*s.width) * 100 / *monitorWidth : 0;
      const long long h =
          s.height && *monitorHeight > 0 ? static_cast<long long>(*s.height) * 100 / *monitorHeight : 0;
      scale = std::to_wstring((w + h) / 2);
    }
  }
  info.sResolution = PartText(s.width) + L" x " + PartText(s.height) + L" (" + PartText(s.frequency) + L" Hz, " +
                     PartText(s.bitsPerPixel) + L" bpp, " + scale + L"%)";
  const std::wstring position =
      s.x && s.y ? std::to_wstring(*s.x) + L", " + std::to_wstring(*s.y) : std::wstring(L"?, ?");
  std::wstring orientation = L"?";
  if (s.orientation) {
    // Orientation codes 0 to 3 become Default, 90°, 180° and 270°; any other code stays "?".
    switch (*s.orientation) {
      case 0: orientation = L"Default"; break;
      case 1: orientation = L"90\u00B0"; break;
      case 2: orientation = L"180\u00B0"; break;
      case 3: orientation = L"270\u00B0"; break;
      default: break;
    }
  }
  info.sPosition = position + L" (Orientation " + orientation + L")";
  return info;
}

}  // namespace nalo
