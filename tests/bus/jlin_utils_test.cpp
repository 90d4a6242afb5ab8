// LIN device enumeration against a LIN library stand-in in-process: the list, each device's
// facts with their fallbacks, and the information lines.
#include "bus/jlin_utils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bus/jlin_api_helper.h"
#include "support/jlin_fake.h"

namespace nalo {
namespace {

using test::LinFakeDevice;
using test::LinFakeLibrary;

class JLinUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader gives the helper a fresh copy of library_ on every load, so later edits to
    // library_ reach only the next load. loaded_ points at the copy the helper owns and is how a
    // test changes the library already in use. Returning nullptr while present_ is false acts as a
    // library that cannot be found.
    TJLinApiHelper::UseLoader([this]() -> std::unique_ptr<JLinLibrary> {
      if (!present_) return nullptr;
      auto library = std::make_unique<LinFakeLibrary>(library_);
      loaded_ = library.get();
      return library;
    });
  }
  // Finalizing before the loader is reset leaves nothing loaded, and the next test starts with the
  // default loader.
  void TearDown() override {
    TJLinUtils::Finalize();
    TJLinApiHelper::UseLoader(nullptr);
  }
  TJLinUtils& Utils() {
    TJLinUtils::Initialize();
    return *TJLinUtils::Instance();
  }
  // A two-channel LIN-USB/2 (type 1) as two handles, and a single-channel LIN-USB.
  void AddTypicalDevices() {
    library_.devices.push_back({0x11, "LIN-USB/2 #1", 4001, 1, 1, 0x2A01, {3, 2, 7}});
    library_.devices.push_back({0x12, "LIN-USB/2 #1", 4001, 2, 1, 0x2A01, {3, 2, 7}});
    library_.devices.push_back({0x20, "LIN-USB #9", 4009, 1, 3, 0x3B09, {1, 0, 4}});
  }
  LinFakeLibrary library_;
  LinFakeLibrary* loaded_ = nullptr;
  bool present_ = true;
};

TEST_F(JLinUtilsTest, DevicesInTheLibrarysOrderWithTheirFacts) {
  AddTypicalDevices();
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  const auto& list = Utils().Devices();
  ASSERT_EQ(list.size(), 3u);
  // The second handle, 0x12, is channel 2 of device 4001. Its type 1 makes it multi-channel with
  // two channels, while the type-3 device below has one channel.
  const TJlinUsbDevice& d = *list[1];
  EXPECT_EQ(d.HardwareHandle(), 0x12);
  EXPECT_EQ(d.Name(), L"LIN-USB/2 #1");
  EXPECT_EQ(d.Firmware(), L"3.2.7");
  EXPECT_EQ(d.HardwareID(), L"2A01h");
  EXPECT_EQ(d.DeviceNumber(), 4001);
  EXPECT_EQ(d.ChannelNumber(), 2);
  EXPECT_TRUE(d.MultiChannelSupported());
  EXPECT_EQ(d.ChannelCount(), 2);
  EXPECT_EQ(d.HardwareDeviceID(), L"VID_1D5A&PID_0201&MI_00");
  EXPECT_FALSE(list[2]->MultiChannelSupported());
  EXPECT_EQ(list[2]->ChannelCount(), 1);
  ASSERT_NE(loaded_, nullptr);
  // Three handles of two bytes each: 3 × 2 = 6 bytes requested in a single count call.
  EXPECT_EQ(loaded_->countCalls, std::vector<uint32_t>{6}) << "twice the count in bytes";
  EXPECT_EQ(loaded_->typeBufferSizes.front(), 0u) << "the type is asked with a buffer size of 0";
}

// The first case has no name, so its type 2 supplies "CAN/LIN-USB" and a pattern. In the second
// case every query fails, giving the default texts and -1 numbers. In the third only the type
// fails: the given facts are kept and the pattern is empty.
TEST_F(JLinUtilsTest, FailingQueriesFallBackToTheirDefaults) {
  struct Case {
    LinFakeDevice device;
    const wchar_t *name, *firmware, *hwid;
    int deviceNo, channel;
    const wchar_t* pattern;
  } cases[] = {
      {{0x30, nullptr, 1, 1, 2, 0x10, {1, 2, 3}}, L"CAN/LIN-USB", L"1.2.3", L"10h", 1, 1, L"VID_1D5A&PID_0202&MI_01"},
      {{0x31, nullptr, -1, -1, 7, -1, {0, 0, 0}, true}, L"Unknown Device", L"Unassigned", L"Unknown ID", -1, -1, L""},
      {{0x32, "Bench", 5, 1, -1, 0xFF, {9, 9, 9}}, L"Bench", L"9.9.9", L"FFh", 5, 1, L""},
  };
  for (const Case& c : cases) library_.devices.push_back(c.device);
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  const auto& list = Utils().Devices();
  // One list entry per case, in the order pushed.
  ASSERT_EQ(list.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(list[i]->Name(), cases[i].name) << i;
    EXPECT_EQ(list[i]->Firmware(), cases[i].firmware) << i;
    EXPECT_EQ(list[i]->HardwareID(), cases[i].hwid) << i;
    EXPECT_EQ(list[i]->DeviceNumber(), cases[i].deviceNo) << i;
    EXPECT_EQ(list[i]->ChannelNumber(), cases[i].channel) << i;
    EXPECT_EQ(list[i]->HardwareDeviceID(), cases[i].pattern) << i;
  }
}

TEST_F(JLinUtilsTest, CountingAndListingCallsThatFailOrExaggerate) {
  AddTypicalDevices();
  // Set on library_ before the first load so the copy carries it. With the count failing, 64
  // handles are assumed: 64 × 2 = 128 bytes.
  library_.countFails = true;
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  EXPECT_EQ(Utils().Devices().size(), 3u);
  EXPECT_EQ(loaded_->countCalls, std::vector<uint32_t>{128}) << "64 handles assumed";

  // From here on, changes go through loaded_, because library_ is not copied again while the
  // helper stays loaded. Each ValidateUsbDevices call queries the loaded library anew.
  loaded_->countFails = false;
  // A listed count larger than the buffer still yields only the three real devices.
  loaded_->listedCount = 1000;  // more than the buffer holds
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  EXPECT_EQ(Utils().Devices().size(), 3u);

  loaded_->listedCount = 0;
  // A failing list call makes validation fail and empties the list, rather than keeping the
  // previous three.
  loaded_->listFails = true;
  EXPECT_FALSE(Utils().ValidateUsbDevices());
  EXPECT_TRUE(Utils().Devices().empty());
}

TEST_F(JLinUtilsTest, TenThousandDevices) {
  for (int i = 0; i < 10000; ++i) {
    // Handles 100 to 10099 still fit in uint16_t. Each device's hwid equals its index.
    library_.devices.push_back({static_cast<uint16_t>(100 + i), nullptr, i, 1, 3, i, {1, 0, 0}});
  }
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  ASSERT_EQ(Utils().Devices().size(), 10000u);
  EXPECT_EQ(Utils().Devices().back()->HardwareHandle(), 100 + 9999);
  std::vector<std::wstring> infos;
  // Index 9999 of the single-channel pattern is the last device. Its hwid 9999 is 0x270F, printed
  // as "270Fh" in the second line, after the firmware line.
  ASSERT_TRUE(Utils().TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0203", 9999, &infos));
  EXPECT_EQ(infos[1], L"Device ID: 270Fh");
}

TEST_F(JLinUtilsTest, InformationLinesOfOneAndTwoChannelInterfaces) {
  AddTypicalDevices();
  // A second two-channel interface, device 4002, so index 1 of the same pattern selects it.
  library_.devices.push_back({0x40, "LIN-USB/2 #2", 4002, 1, 1, 0x2A02, {3, 3, 0}});
  library_.devices.push_back({0x41, "LIN-USB/2 #2", 4002, 2, 1, 0x2A02, {3, 3, 0}});
  TJLinUtils& utils = Utils();
  std::vector<std::wstring> infos;
  const std::wstring twoChannel = L"USB\\VID_1D5A&PID_0201&MI_00";
  ASSERT_TRUE(utils.TryGetUsbDeviceInformation(twoChannel, 0, &infos));
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Firmware version: 3.2.7", L"Device ID: 2A01h (channel 1)",
                                              L"Device ID: 2A01h (channel 2)"}));
  ASSERT_TRUE(utils.TryGetUsbDeviceInformation(twoChannel, 1, &infos));
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Firmware version: 3.3.0", L"Device ID: 2A02h (channel 1)",
                                              L"Device ID: 2A02h (channel 2)"}));
  // Only two interfaces match, so index 2 is refused.
  EXPECT_FALSE(utils.TryGetUsbDeviceInformation(twoChannel, 2, &infos));
  ASSERT_TRUE(utils.TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0203", 0, &infos));
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Firmware version: 1.0.4", L"Device ID: 3B09h"}));
  // No device matches this pattern, and a null output vector is refused even for a valid pattern
  // and index.
  EXPECT_FALSE(utils.TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0101", 0, &infos));
  EXPECT_FALSE(utils.TryGetUsbDeviceInformation(twoChannel, 0, nullptr));
}

TEST_F(JLinUtilsTest, AMissingLibraryOrEntryPointGivesNoDevices) {
  present_ = false;
  TJLinApiHelper::Initialize();
  EXPECT_FALSE(TJLinApiHelper::Instance()->IsLoaded());
  uint32_t count = 0;
  // Without a library, helper calls return kJLinNotLoaded instead of reaching any entry point.
  EXPECT_EQ(TJLinApiHelper::Instance()->GetAvailableHardware(nullptr, 0, &count), kJLinNotLoaded);
  EXPECT_FALSE(Utils().ValidateUsbDevices());
  std::vector<std::wstring> infos;
  EXPECT_FALSE(Utils().TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0203", 0, &infos));
  TJLinUtils::Finalize();
  EXPECT_FALSE(TJLinApiHelper::Exists()) << "the utilities free the helper";

  present_ = true;
  AddTypicalDevices();
  // Without the parameter entry point the devices are still listed, but with default facts and an
  // empty pattern, so no interface matches for the information lines.
  library_.hasHardwareParam = false;
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  EXPECT_EQ(Utils().Devices()[0]->Name(), L"Unknown Device");
  EXPECT_EQ(Utils().Devices()[0]->HardwareDeviceID(), L"");
  EXPECT_FALSE(Utils().TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0203", 0, &infos));
}

}  // namespace
}  // namespace nalo
