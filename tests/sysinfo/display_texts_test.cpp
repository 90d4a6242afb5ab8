/*
 * Checks the display text formatters: ColorDepthText turns a bit depth into a fixed phrase, with
 * other depths read as unknown, and MonitorInfoOf builds a monitor's name, resolution and position
 * lines from its settings and an optional logical size.
 */
#include "sysinfo/display_texts.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(DisplayTexts, ColorDepths) {
  EXPECT_EQ(ColorDepthText(4), L"16 colors (4 bit color depth)");
  EXPECT_EQ(ColorDepthText(8), L"256 colors (8 bit color depth)");
  EXPECT_EQ(ColorDepthText(16), L"64K colors, high color (16 bit color depth)");
  EXPECT_EQ(ColorDepthText(24), L"16M colors, true color (24 bit color depth)");
  EXPECT_EQ(ColorDepthText(32), L"16M colors, true color (32 bit color depth)");
  EXPECT_EQ(ColorDepthText(15), L"Unknown color");
  EXPECT_EQ(ColorDepthText(1), L"Unknown color");
}

TEST(DisplayTexts, MonitorTexts) {
  TDisplaySettings full;
  full.width = 2560;
  full.height = 1440;
  full.frequency = 144;
  full.bitsPerPixel = 32;
  full.x = -2560;
  full.y = 0;
  full.orientation = 1;
  // The logical size 1707 x 960 gives the scale percent, and orientation 1 appears as 90 degrees.
  TMonitorInfo primary = MonitorInfoOf(1, true, full, 1707, 960);
  EXPECT_EQ(primary.sName, L"Monitor 1 - Primary");
  // 2560 / 1707 and 1440 / 960, each cut to whole percent: (149 + 150) / 2.
  EXPECT_EQ(primary.sResolution, L"2560 x 1440 (144 Hz, 32 bpp, 149%)");
  EXPECT_EQ(primary.sPosition, L"-2560, 0 (Orientation 90\u00B0)");

  // Without a logical size the scale reads 100%.
  TMonitorInfo noMonitor = MonitorInfoOf(2, false, full, std::nullopt, std::nullopt);
  EXPECT_EQ(noMonitor.sName, L"Monitor 2");
  EXPECT_EQ(noMonitor.sResolution, L"2560 x 1440 (144 Hz, 32 bpp, 100%)");

  // Default settings show every number as a question mark.
  TDisplaySettings bare;
  TMonitorInfo unknown = MonitorInfoOf(3, false, bare, 1920, 1080);
  EXPECT_EQ(unknown.sResolution, L"? x ? (? Hz, ? bpp, ?%)");
  EXPECT_EQ(unknown.sPosition, L"?, ? (Orientation ?)");

  // Unread settings leave both lines empty.
  TMonitorInfo unread = MonitorInfoOf(4, false, std::nullopt, 1920, 1080);
  EXPECT_EQ(unread.sResolution, L"");
  EXPECT_EQ(unread.sPosition, L"");

  TDisplaySettings zero = full;
  // A logical size of 0 x 0 reports 0%.
  EXPECT_EQ(MonitorInfoOf(1, true, zero, 0, 0).sResolution, L"2560 x 1440 (144 Hz, 32 bpp, 0%)");
}

}  // namespace
}  // namespace nalo
