#include "sysinfo/system_control_win.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "core/error.h"
#include "core/text.h"
#include "platform/com_ptr.h"
#include "platform/unique_resource.h"
#include "support/child_output_win.h"
#include "support/process_counts_win.h"
#include "support/recorded_wmi.h"
#include "support/test_paths.h"
#include "sysinfo/wmi_service_win.h"

namespace nalo {
namespace {

// What Wine's own wmic prints for "wmic <alias> get <property>": the line after the header.
std::wstring WmicValue(const std::wstring& alias, const std::wstring& property) {
  // Started with CREATE_NO_WINDOW, Wine's wmic writes nothing.
  const std::string bytes = test::RunChildForOutput(L"wmic.exe " + alias + L" get " + property, 0);
  std::wstring text;
  // wmic writes UTF-16 with a byte-order mark into a file.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  } else {
    text = Utf8ToWide(bytes);
  }
  std::vector<std::wstring> lines;
  for (const std::wstring& line : SplitText(text, L'\n')) {
    std::wstring trimmed = Trim(line);
    if (!trimmed.empty()) lines.push_back(trimmed);
  }
  return lines.size() >= 2 ? lines[1] : L"(no value in " + std::to_wstring(bytes.size()) + L" bytes)";
}

// COM is not left initialised on the thread: a fresh initialisation is the first.
bool ComLeftAlone() {
  const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(hr)) ::CoUninitialize();
  return hr == S_OK;
}

// All categories are read once for the whole program: WMI under Wine is slow to connect.
class SystemControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    control_ = new TMySystemControl();
    // Wine's WMI fails the query for devices with a problem code, and that error ends the
    // maker's device category by design (tested with recorded rows).
    TInfoTypes types = kAllInfoTypes;
    types.bits &= ~(1u << itNaloDeviceInfo);
    control_->ReadInformation(types, {});
  }
  static void TearDownTestSuite() {
    delete control_;
    control_ = nullptr;
  }
  static TMySystemControl* control_;
};
TMySystemControl* SystemControlTest::control_ = nullptr;

TEST_F(SystemControlTest, TheCategoriesMatchWhatWinesWmiAnswers) {
  const TMySystemControl& c = *control_;
  EXPECT_EQ(c.Processor().sName, WmicValue(L"cpu", L"name"));
  EXPECT_EQ(c.OperationSystem().sComputerName, WmicValue(L"os", L"csname"));
  EXPECT_EQ(c.OperationSystem().sName, WmicValue(L"os", L"caption"));
  EXPECT_EQ(c.Bios().sManufacturer, WmicValue(L"bios", L"manufacturer"));
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(::GetComputerNameW(name, &size));
  EXPECT_TRUE(SameText(c.OperationSystem().sComputerName, name));
}

TEST_F(SystemControlTest, EveryCategoryWineKnowsIsFilled) {
  const TMySystemControl& c = *control_;
  EXPECT_NE(c.OperationSystem().sVersion.find(L"Version"), std::wstring::npos);
  EXPECT_NE(c.OperationSystem().sSystemType.find(L"-bit operating system"), std::wstring::npos);
  EXPECT_EQ(c.OperationSystem().sScreenResolution.rfind(L"Resolution ", 0), 0u);
  EXPECT_NE(c.OperationSystem().sScreenBitsPerPixel.find(L"color"), std::wstring::npos);
  EXPECT_NE(c.OperationSystem().sFreePhysicalMemory.find(L" free main memory (RAM)"), std::wstring::npos);
  EXPECT_FALSE(c.ComputerSystem().sSystemType.empty());
  EXPECT_NE(c.ComputerSystem().sTotalPhysicalMemory.find(L"main memory (RAM)"), std::wstring::npos);
  EXPECT_FALSE(c.Bios().sName.empty());
  EXPECT_NE(c.Processor().sArchitecture.find(L" architecture"), std::wstring::npos);
  EXPECT_EQ(c.SystemDrive().sDriveLetter, L"Assigned drive letter: C");
  EXPECT_NE(c.SystemDrive().sSize.find(L" storage"), std::wstring::npos);
  EXPECT_FALSE(c.VideoCards().empty());
  ASSERT_FALSE(c.MonitorInfos().empty());
  EXPECT_EQ(c.MonitorInfos()[0].sName, L"Monitor 1 - Primary");
  EXPECT_NE(c.MonitorInfos()[0].sResolution.find(L" bpp, "), std::wstring::npos);
  // Wine has no parallel port class: the one element stays empty.
  ASSERT_EQ(c.ParallelPorts().size(), 1u);
  EXPECT_EQ(c.ParallelPorts()[0].sName, L"");
  EXPECT_EQ(c.NaloDevices().Count(), 0);
}

TEST(SystemControl, WindowsVersionBranches) {
  struct Case {
    const wchar_t* version;
    const char* controller;
    const char* configuration;
    const char* winsat;
    const char* versionPrefix;
  } cases[] = {
      // Wine knows no display configuration: an XP machine's one card would come from it.
      {L"winxp", "0", "1", "0", "Version: 5.1."},
      {L"win7", "1", "0", "1", "Version: 6.1."},
      // Wine sets no release name: the brackets hold the version alone.
      {L"win10", "1", "0", "1", "Version  (10.0."},
  };
  for (const Case& c : cases) {
    test::WineAppVersion version(L"nalo_system_probe.exe", c.version);
    const std::string out =
        test::RunChildForOutput(L"\"" + Utf8ToWide(test::ExecutableDir()) + L"nalo_system_probe.exe\"");
    SCOPED_TRACE(WideToUtf8(c.version) + ": " + out);
    EXPECT_EQ(test::ProbeField(out, "controller"), c.controller);
    EXPECT_EQ(test::ProbeField(out, "configuration"), c.configuration);
    EXPECT_EQ(test::ProbeField(out, "winsat"), c.winsat);
    const size_t at = out.find("version=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.compare(at + 8, std::strlen(c.versionPrefix), c.versionPrefix), 0);
  }
}

TEST(SystemControl, AServiceThatCannotBeReachedRaisesAfterReleasingCom) {
  TMySystemControl control;
  control.SetMoniker(L"winmgmts:\\\\localhost\\root\\no_such_namespace");
  EXPECT_THROW(control.ReadInformationOf(itBiosInfo, {}), NaloError);
  EXPECT_EQ(control.Bios().sName, L"");
  EXPECT_TRUE(ComLeftAlone());
  control.SetMoniker(L"no moniker at all");
  EXPECT_THROW(control.ReadInformationOf(itProcessorInfo, {}), NaloError);
  EXPECT_TRUE(ComLeftAlone());
}

TEST(SystemControl, ALentConnectionServesTheCallsUntilTheLoanEnds) {
  ScopedComInit com;
  ComRef<IDispatch> service = ConnectWmi(kWmiMoniker);
  TMySystemControl control;
  // Calls that would connect afresh fail: only the lent connection can answer them.
  control.SetMoniker(L"winmgmts:\\\\localhost\\root\\no_such_namespace");
  control.LendService(service.get());
  control.ReadInformationOf(itBiosInfo, {});
  EXPECT_EQ(control.Bios().sManufacturer, WmicValue(L"bios", L"manufacturer"));
  TInfoTypes processor;
  processor.Include(itProcessorInfo);
  control.ReadInformation(processor, {});
  EXPECT_EQ(control.Processor().sName, WmicValue(L"cpu", L"name"));
  control.LendService(nullptr);
  EXPECT_THROW(control.ReadInformationOf(itBiosInfo, {}), NaloError);
  EXPECT_EQ(control.Bios().sManufacturer, L"");
}

TEST(SystemControl, RecordedRowsGoThroughTheSameCollectors) {
  test::RecordedWmi rows;
  rows.Add(L"Select * From Win32_Processor",
           {{{L"Name", test::T(L"Recorded CPU")}, {L"L2CacheSize", test::U(512)}, {L"Architecture", test::U(0)}}});
  TMySystemControl control;
  control.SetWmiSource(&rows);
  control.ReadInformationOf(itProcessorInfo, {});
  EXPECT_EQ(control.Processor().sName, L"Recorded CPU");
  EXPECT_EQ(control.Processor().sL2Cache, L"512 KB Level 2 cache");
  EXPECT_EQ(control.Processor().sArchitecture, L"x86 architecture");
  // Reading a category again replaces it.
  test::RecordedWmi none;
  control.SetWmiSource(&none);
  control.ReadInformationOf(itProcessorInfo, {});
  EXPECT_EQ(control.Processor().sName, L"");
  EXPECT_TRUE(ComLeftAlone());
}

TEST(SystemControl, ComesAndGoesInPairsOnItsThreadWithoutGrowth) {
  // Warm up: the first connection loads the WMI parts and starts their threads.
  std::thread([] {
    TMySystemControl control;
    for (int i = 0; i < 3; ++i) control.ReadInformationOf(itBiosInfo, {});
  }).join();
  const uintptr_t handleBefore = test::FreshHandleValue();
  const int threadsBefore = test::ThreadCount();
  bool comLeftAlone = true;
  const auto start = std::chrono::steady_clock::now();
  std::thread([&comLeftAlone] {
    TMySystemControl control;
    for (int i = 0; i < 200; ++i) {
      control.ReadInformationOf(itBiosInfo, {});
      if (!ComLeftAlone()) comLeftAlone = false;
    }
  }).join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("200 calls: %.2f s; fresh handle 0x%zx -> 0x%zx; threads %d -> %d\n", seconds, handleBefore,
              test::FreshHandleValue(), threadsBefore, test::ThreadCount());
  EXPECT_TRUE(comLeftAlone);
  // Handle values come in steps of 4: a few may go to the system's caches, not one per call.
  EXPECT_LE(test::FreshHandleValue(), handleBefore + 4 * 20);
  EXPECT_LE(test::ThreadCount(), threadsBefore + 1);
}

}  // namespace
}  // namespace nalo
