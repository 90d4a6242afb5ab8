/*
 * Checks how ReportSystemCategory turns each category of a TSystemInformation into lines, and that
 * TSystemInformation::Reset clears a single category. The Report helper collects every callback as
 * one "class|subclass|text" string, so each expectation shows the order, grouping and subclass
 * naming the reporter chooses. Full vectors or counts are asserted where the exact set of lines
 * matters, and single indexes where only a few fields are filled.
 */
#include "sysinfo/system_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalo {
namespace {

// Joins the three callback arguments with '|', so an empty subclass shows as '||'; lines keep the
// order in which the reporter emits them.
std::vector<std::wstring> Report(TInfoType type, const TSystemInformation& info) {
  std::vector<std::wstring> out;
  ReportSystemCategory(type, info, [&out](const std::wstring& cls, const std::wstring& sub, const std::wstring& text) {
    out.push_back(cls + L"|" + sub + L"|" + text);
  });
  return out;
}

TEST(SystemReport, OneVideoCardAndOneMonitorHaveNoSubclass) {
  TSystemInformation info;
  // The reported order is not the initializer order: the fourth value comes second, then the
  // second and third. Empty values still yield a line, so six values give six lines.
  info.FVideoCards = {{L"NVIDIA", L"", L"4.00 GB memory (RAM)", L"GTX", L"", L""}};
  // With a single monitor its first value, the name, is not reported at all; only the other two
  // become lines, and the class stays singular.
  info.FMonitorInfos = {{L"Monitor 1 - Primary", L"1920 x 1080 (60 Hz, 32 bpp, 100%)", L"0, 0 (Orientation Default)"}};
  EXPECT_EQ(Report(itVideoCardInfo, info),
            (std::vector<std::wstring>{L"Video Card||NVIDIA", L"Video Card||GTX", L"Video Card||", L"Video Card||4.00 GB memory (RAM)",
                                       L"Video Card||", L"Video Card||"}));
  EXPECT_EQ(Report(itMonitorInfo, info), (std::vector<std::wstring>{L"Monitor||1920 x 1080 (60 Hz, 32 bpp, 100%)",
                                                                    L"Monitor||0, 0 (Orientation Default)"}));
}

TEST(SystemReport, SeveralCardsAndMonitorsGetSubclasses) {
  TSystemInformation info;
  info.FVideoCards = {{L"A", L"", L"", L"first", L"", L""}, {L"B", L"", L"", L"second", L"", L""}};
  info.FMonitorInfos = {{L"Monitor 1 - Primary", L"r1", L"p1"}, {L"Monitor 2", L"r2", L"p2"}};
  const std::vector<std::wstring> cards = Report(itVideoCardInfo, info);
  // Two cards of six lines each give 12, and subclasses count from 1. Card 2 fills indexes 6 to
  // 11, so index 7 is its second line, which holds its fourth initializer value.
  ASSERT_EQ(cards.size(), 12u);
  EXPECT_EQ(cards[0], L"Video Cards|Video Card 1|A");
  EXPECT_EQ(cards[7], L"Video Cards|Video Card 2|second");
  // Monitors, unlike cards, take their own first value as subclass instead of a numbered label.
  EXPECT_EQ(Report(itMonitorInfo, info),
            (std::vector<std::wstring>{L"Monitors|Monitor 1 - Primary|r1", L"Monitors|Monitor 1 - Primary|p1",
                                       L"Monitors|Monitor 2|r2", L"Monitors|Monitor 2|p2"}));
  info.FVideoCards.clear();
  // An empty card list gives no lines at all, not even a heading.
  EXPECT_TRUE(Report(itVideoCardInfo, info).empty());
}

TEST(SystemReport, DeviceCaptionEqualToItsNameIsNotRepeated) {
  TSystemInformation info;
  TNaloDevice* same = info.FNaloDevices.AddDevice(L"USB\\VID_1D5A&PID_0001\\1");
  same->SetName(L"CAN-USB Interface");
  same->SetCaption(L"can-usb interface");
  same->SetManufacturer(L"Nalowerk GmbH");
  same->AddInfo(std::vector<std::wstring>{L"Firmware version: 3.5", L"Device ID: 7"});
  same->SetErrorText(L"Device is working properly.");
  TNaloDevice* other = info.FNaloDevices.AddDevice(L"USB\\VID_1D5A&PID_0002\\1");
  other->SetName(L"LIN-USB");
  other->SetCaption(L"LIN-USB (COM4)");
  // The lookup ignores case: the lower-case id finds the device added in upper case, while a
  // different product id is not found.
  EXPECT_TRUE(info.FNaloDevices.Exists(L"usb\\vid_1d5a&pid_0002\\1"));
  EXPECT_FALSE(info.FNaloDevices.Exists(L"USB\\VID_1D5A&PID_0003\\1"));
  const std::vector<std::wstring> lines = Report(itNaloDeviceInfo, info);
  EXPECT_EQ(lines[0], L"Nalowerk Devices|CAN-USB Interface|Nalowerk GmbH");
  EXPECT_EQ(lines[3], L"Nalowerk Devices|CAN-USB Interface|Firmware version: 3.5");
  EXPECT_EQ(lines[5], L"Nalowerk Devices|CAN-USB Interface|Device is working properly.");
  EXPECT_EQ(lines[6], L"Nalowerk Devices|LIN-USB|LIN-USB (COM4)");
}

TEST(SystemReport, FrameworksNuGetPathAndPerformance) {
  TSystemInformation info;
  info.FSwFrameworks = {{L"Microsoft .NET Runtime 8.0.4 - x64", L"Version: 8.0.4", L"C:\\dotnet\\shared\\a\\8.0.4", false},
                        {L"Microsoft .NET Runtime 8.0.4 - x64", L"", L"C:\\dotnet\\shared\\b\\8.0.4", false},
                        {L"Microsoft .NET Framework 3.5", L"Version: 3.5.30729.4926 SP 1", L"", true}};
  // The two runtime entries share a name, and each gives a version line and a path line even when
  // the version is empty. The third entry, with an empty path and its flag set, gives only its
  // version line.
  EXPECT_EQ(Report(itFrameworkInfo, info),
            (std::vector<std::wstring>{
                L"Software Frameworks|Microsoft .NET Runtime 8.0.4 - x64|Version: 8.0.4",
                L"Software Frameworks|Microsoft .NET Runtime 8.0.4 - x64|C:\\dotnet\\shared\\a\\8.0.4",
                L"Software Frameworks|Microsoft .NET Runtime 8.0.4 - x64|",
                L"Software Frameworks|Microsoft .NET Runtime 8.0.4 - x64|C:\\dotnet\\shared\\b\\8.0.4",
                L"Software Frameworks|Microsoft .NET Framework 3.5|Version: 3.5.30729.4926 SP 1"}));
  info.FNaloNuGetInfos = {{L"nalo.can", L"C:\\p\\", L"Nalowerk", L"Version: 4.2.0.0"}};
  // The package name becomes the subclass, and the remaining three values come out in reverse of
  // their initializer order.
  EXPECT_EQ(Report(itNaloNuGetPackages, info),
            (std::vector<std::wstring>{L"NuGet Packages|nalo.can|Version: 4.2.0.0", L"NuGet Packages|nalo.can|Nalowerk",
                                       L"NuGet Packages|nalo.can|C:\\p\\"}));
  info.FNaloPathFiles = {{L"C:\\Tools\\JLinApi.dll", L"2.1.0.004"}};
  // Each PATH file is one line with its version appended in parentheses, under no subclass.
  EXPECT_EQ(Report(itNaloPathInfo, info),
            (std::vector<std::wstring>{L"PATH Environment Variable||C:\\Tools\\JLinApi.dll (2.1.0.004)"}));

  // Without fSupported nothing is reported. Supported but not valid reports only the assessment
  // state. Once fValid is set, six lines follow from the CPU score to the WinSPR level, including
  // lines whose text is empty.
  EXPECT_TRUE(Report(itPerformanceInfo, info).empty());
  info.FPerformance.fSupported = true;
  info.FPerformance.sWinSATAssessmentState = L"No Assessment available";
  EXPECT_EQ(Report(itPerformanceInfo, info),
            (std::vector<std::wstring>{L"System Classification||No Assessment available"}));
  info.FPerformance.fValid = true;
  info.FPerformance.sCPUScore = L"7.80 (Processor)";
  info.FPerformance.sWinSPRLevel = L"5.90 (Windows performance index)";
  const std::vector<std::wstring> scores = Report(itPerformanceInfo, info);
  ASSERT_EQ(scores.size(), 6u);
  EXPECT_EQ(scores.front(), L"System Classification||7.80 (Processor)");
  EXPECT_EQ(scores.back(), L"System Classification||5.90 (Windows performance index)");
}

TEST(SystemReport, TheSystemDiskHasAnAdvancedSubclass) {
  TSystemInformation info;
  info.FSystemDisk.sName = L"ST1000DM003";
  info.FSystemDisk.sAdvInfoTotalHeads = L"255 total heads";
  const std::vector<std::wstring> lines = Report(itDiskInfo, info);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], L"System Disk||ST1000DM003");
  EXPECT_EQ(lines[7], L"System Disk|Advanced|255 total heads");
}

TEST(SystemReport, ResettingACategoryEmptiesOnlyIt) {
  TSystemInformation info;
  info.FProcessor.sName = L"cpu";
  info.FBios.sName = L"bios";
  info.FPerformance.fSupported = true;
  info.FNaloDevices.AddDevice(L"x");
  // Each Reset clears only the category it names: the BIOS name survives, while processor,
  // performance and the device list return to their empty state.
  info.Reset(itProcessorInfo);
  info.Reset(itPerformanceInfo);
  info.Reset(itNaloDeviceInfo);
  EXPECT_EQ(info.FProcessor.sName, L"");
  EXPECT_EQ(info.FBios.sName, L"bios");
  EXPECT_FALSE(info.FPerformance.fSupported);
  EXPECT_EQ(info.FNaloDevices.Count(), 0);
}

}  // namespace
}  // namespace nalo
