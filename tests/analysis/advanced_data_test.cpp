// Device records of the advanced data built from connected CAN and LIN interfaces.
#include <gtest/gtest.h>

#include <cstring>

#include "bus/jcan_drv.h"
#include "bus/jcan_drv_helper.h"
#include "bus/jcan_utils.h"
#include "bus/jlin_utils.h"
#include "results/summary.h"
#include "support/can_sim.h"
#include "support/jlin_fake.h"

namespace nalo {
namespace {

class AdvancedDataDevicesTest : public ::testing::Test {
 protected:
  // Points the CAN driver at the simulator and every LIN library load at a fake built over lin_,
  // so that Initialize in each test reads only devices the test itself configured.
  void SetUp() override {
    TJcanDrv::UseSystem(&sim_);
    TJLinApiHelper::UseLoader([this] { return std::make_unique<test::LinFakeLibrary>(lin_); });
  }
  // Finalizes both utility singletons before detaching the simulator and the loader, so that no
  // instance outlives the fake it was built on and the next test's Initialize starts over.
  void TearDown() override {
    TJcanUtils::Finalize();
    TJLinUtils::Finalize();
    TJLinApiHelper::UseLoader(nullptr);
    TJcanDrv::UseSystem(nullptr);
  }
  test::SimJcanSystem sim_;
  test::LinFakeLibrary lin_;
};

// One single-channel device and a two-channel pair give three records; only the pair's record
// carries a Channel line, and none has a Hardware Type line.
TEST_F(AdvancedDataDevicesTest, CanRecordsHaveAChannelLineOnlyWithSeveralChannels) {
  sim_.config.Family(jcan_usb, 4, 2, 0);
  cansim_hw& single = sim_.config.Hardware(jcan_usb, 9, 0x45, 1234);
  single.hw_type = 1;
  std::strcpy(single.hardware_id, "USB\\VID_1D5A&PID_0105");
  std::strcpy(single.location, "Bench 1");
  for (uint8_t i = 0; i < 2; ++i) {
    cansim_hw& hw = sim_.config.Hardware(jcan_usb, static_cast<uint8_t>(3 + i), 0x42, 77);
    hw.channel = i;
    hw.channel_count = 2;
    // Empties the part number; the expected record then shows an error code text instead of a part
    // number.
    hw.part_no[0] = 0;
  }
  TJcanUtils::Initialize();
  // The device list is read only after validation succeeds, so the counts below refer to validated
  // devices.
  ASSERT_TRUE(TJcanUtils::Instance()->ValidateUsbDevices());
  TAdvancedDataSummary data;
  for (const auto& device : TJcanUtils::Instance()->UsbDevices()) data.Add(*device);
  ASSERT_EQ(data.Devices().Count(), 3);
  EXPECT_EQ(data.Devices().GetDeviceItem(0)->Values(),
            (std::vector<std::wstring>{L"Driver No=45h", L"Name=CAN FD-USB/2", L"Hardware Type=1 - FD-USB/2 Rev. A",
                                       L"Device ID=109h", L"Version=2.5.17", L"Part No=1.01.0009",
                                       L"Serial No=1234 (4d2h)", L"Hardware ID=USB\\VID_1D5A&PID_0105",
                                       L"User Location Info=Bench 1"}));
  EXPECT_EQ(data.Devices().GetDeviceItem(1)->Values(),
            (std::vector<std::wstring>{L"Driver No=42h", L"Name=CAN-USB/2", L"Channel=2", L"Device ID=104h",
                                       L"Version=2.5.17", L"Part No=Error code: 00004000h", L"Serial No=77 (4dh)",
                                       L"Hardware ID=", L"User Location Info="}));
}

TEST_F(AdvancedDataDevicesTest, LinRecordsAndTheirBytes) {
  lin_.devices.push_back({0x11, "LIN-USB/2 #1", 4001, 1, 1, 0x2A01, {3, 2, 7}});
  // No name is given: the record falls back to the plain name LIN-USB and, unlike the first one,
  // has no Channel line.
  lin_.devices.push_back({0x20, nullptr, 4009, 1, 3, 0x3B09, {1, 0, 4}});
  TJLinUtils::Initialize();
  ASSERT_TRUE(TJLinUtils::Instance()->ValidateUsbDevices());
  TAdvancedDataSummary data;
  for (const auto& device : TJLinUtils::Instance()->Devices()) data.Add(*device);
  EXPECT_EQ(data.Devices().GetDeviceItem(0)->Values(),
            (std::vector<std::wstring>{L"Name=LIN-USB/2 #1", L"Version=3.2.7", L"Device=4001", L"Channel=1",
                                       L"Hardware ID=2A01h"}));
  EXPECT_EQ(data.Devices().GetDeviceItem(1)->Values(),
            (std::vector<std::wstring>{L"Name=LIN-USB", L"Version=1.0.4", L"Device=4009", L"Hardware ID=3B09h"}));
  // The CRLF-joined text expected for the second record, which must appear verbatim inside the
  // byte buffer.
  const std::string text = "Name=LIN-USB\r\nVersion=1.0.4\r\nDevice=4009\r\nHardware ID=3B09h\r\n";
  const std::vector<uint8_t> buffer = data.GetDataBuffer();
  // Each record takes 1 + 2 + text + 2 + 40 bytes; the first text is 77 bytes, so the second
  // record starts at 122 and the buffer is 122 + 106 = 228 bytes long.
  const size_t firstText = std::string("Name=LIN-USB/2 #1\r\nVersion=3.2.7\r\nDevice=4001\r\nChannel=1\r\nHardware ID=2A01h\r\n").size();
  ASSERT_EQ(buffer.size(), (1 + 2 + firstText + 2 + 40) + (1 + 2 + text.size() + 2 + 40));
  const size_t second = 1 + 2 + firstText + 2 + 40;
  // The second record's first byte marks it, and its text begins three bytes later, after the 1 +
  // 2 leading bytes.
  EXPECT_EQ(buffer[second], 0xFE);
  EXPECT_EQ(std::string(buffer.begin() + second + 3, buffer.begin() + second + 3 + text.size()), text);
}

}  // namespace
}  // namespace nalo
