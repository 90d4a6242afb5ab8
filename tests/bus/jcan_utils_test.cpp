// CAN device enumeration against the simulator in-process: the lists, the facts and texts
// of each device, and the information lines for Windows device IDs.
#include "bus/jcan_utils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bus/jcan_drv.h"
#include "bus/jcan_drv_helper.h"
#include "support/can_sim.h"

namespace nalo {
namespace {

using test::SimJcanSystem;

constexpr char kUsb2Id[] = "USB\\VID_1D5A&PID_0102";
constexpr char kFdId[] = "USB\\VID_1D5A&PID_0105";

class JcanUtilsTest : public ::testing::Test {
 protected:
  // Routes TJcanDrv to the in-process simulator. TearDown finalizes both singletons and detaches
  // it, so each test enumerates afresh.
  void SetUp() override { TJcanDrv::UseSystem(&sim_); }
  void TearDown() override {
    TJcanUtils::Finalize();
    TJcanDrvHelper::Finalize();
    TJcanDrv::UseSystem(nullptr);
  }
  TJcanUtils& Utils() {
    TJcanUtils::Initialize();
    return *TJcanUtils::Instance();
  }
  // A two-channel CAN-USB/2 at handles first (channel 1) and first + 1 (channel 2).
  void AddUsb2(uint8_t first, uint32_t serial) { sim_.config.Interface(jcan_usb, first, 2, 0x42, serial, kUsb2Id); }
  SimJcanSystem sim_;
};

TEST_F(JcanUtilsTest, UsbDevicesInDescendingHandleOrderWithTheirTexts) {
  // Handles 3 and 4 form the two-channel interface and handle 10 the FD one. The list comes out
  // ordered 10, 4, 3.
  sim_.config.Family(jcan_usb, 4, 2, 0);
  AddUsb2(3, 5001);
  cansim_hw& fd = sim_.config.Hardware(jcan_usb, 10, 0x45, 0xABCDE);
  std::strcpy(fd.hardware_id, kFdId);
  fd.hw_type = 2;
  fd.firmware[0] = 7;
  fd.part_no[0] = 0;  // not answered
  std::strcpy(fd.location, "Lab 3");
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  const auto& list = Utils().UsbDevices();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->Handle(), 10);
  EXPECT_EQ(list[1]->Handle(), 4);
  EXPECT_EQ(list[2]->Handle(), 3);

  const TJcanUsbDevice& d = *list[0];
  EXPECT_EQ(d.Type_(), putCanFdUsb2);
  EXPECT_EQ(d.DriverNoText(), L"45h");
  EXPECT_EQ(d.TypeText(), L"CAN FD-USB/2");
  EXPECT_EQ(d.VersionText(), L"7.5.17");
  // The device ID text is 0x100 plus the handle in hex: handle 10 gives 10ah, and 20 gives 114h
  // later on.
  EXPECT_EQ(d.DeviceIdText(), L"10ah");
  // The serial is shown in decimal, then in hex with an h suffix: 0xABCDE gives 703710 (abcdeh).
  EXPECT_EQ(d.SerialNoText(), L"703710 (abcdeh)");
  EXPECT_EQ(d.ChannelNoText(), L"") << "one channel";
  // An unanswered part number becomes the error code text instead of an empty string.
  EXPECT_EQ(d.PartNumber(), L"Error code: 00004000h");
  EXPECT_EQ(d.UserLocationInfo(), L"Lab 3");
  EXPECT_EQ(d.HardwareTypeText(), L"2 - FD-USB/2 Rev. B") << "firmware below 8";
  EXPECT_EQ(d.HardwareID(), L"USB\\VID_1D5A&PID_0105");
  EXPECT_TRUE(d.IsFD());

  const TJcanUsbDevice& ch2 = *list[1];
  // Handle 4 is the second channel of the interface added at handle 3.
  EXPECT_EQ(ch2.ChannelNo(), 2u);
  EXPECT_EQ(ch2.ChannelNoText(), L"2");
  EXPECT_EQ(ch2.PartNumber(), L"1.01.0004");
  EXPECT_EQ(ch2.HardwareTypeText(), L"") << "not one of the models with revisions";
  EXPECT_FALSE(ch2.IsFD());
}

TEST_F(JcanUtilsTest, ModelRulesForVersionsChannelsAndRevisions) {
  sim_.config.Family(jcan_usb);
  struct Case {
    uint32_t driverNo, channelCount, hwType, firmwareMajor;
    const wchar_t* version;
    uint32_t expectedChannels;
    const wchar_t* revision;
  } cases[] = {
      {0x41, 0, 0, 2, L"2.5", 1, L""},           // first model: two numbers; one channel by type
      {0x42, 0, 0, 2, L"2.5.17", 2, L""},        // two channels by type
      {0x44, 0, 0, 2, L"2.5.17", 0, L""},        // hub: only the driver knows
      {0x44, 4, 0, 2, L"2.5.17", 4, L""},        // ... and tells
      {0x45, 0, 2, 8, L"8.5.17", 2, L"2 - FD-USB/2 Rev. B2"},
      {0x46, 0, 9, 2, L"2.5.17", 1, L"9"},       // revision without a row: its number
      {0x99, 0, 0, 2, L"2.5.17", 0, L""},        // unknown model
  };
  // Cases get handles 1 to 7 in order. The list is descending, so case i sits at list[size - 1 -
  // i].
  uint8_t handle = 1;
  for (const Case& c : cases) {
    cansim_hw& hw = sim_.config.Hardware(jcan_usb, handle++, c.driverNo, 1);
    hw.channel_count = c.channelCount;
    hw.hw_type = c.hwType;
    hw.firmware[0] = c.firmwareMajor;
  }
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  const auto& list = Utils().UsbDevices();
  ASSERT_EQ(list.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TJcanUsbDevice& d = *list[list.size() - 1 - i];
    EXPECT_EQ(d.VersionText(), cases[i].version) << std::hex << cases[i].driverNo;
    EXPECT_EQ(d.ChannelCount(), cases[i].expectedChannels) << std::hex << cases[i].driverNo;
    EXPECT_EQ(d.HardwareTypeText(), cases[i].revision) << std::hex << cases[i].driverNo;
  }
}

TEST_F(JcanUtilsTest, OnlyTheFirstChannelOfATwoChannelInterfaceCounts) {
  sim_.config.Family(jcan_usb);
  AddUsb2(3, 7001);   // handles 3, 4
  // Both interfaces share one Windows ID. Info index 0 maps to the first channel of the highest
  // handle, 20 (114h), and index 1 to handle 3 (103h).
  AddUsb2(20, 7002);  // handles 20, 21: first in the list
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  EXPECT_EQ(Utils().UsbDevices().size(), 4u) << "each channel is a device";
  const std::wstring windowsId = L"USB\\VID_1D5A&PID_0102";
  std::vector<std::wstring> infos;
  ASSERT_TRUE(Utils().TryGetUsbDeviceInformation(windowsId, 0, &infos));
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Firmware version: 2.5.17", L"Device ID: 114h"}));
  ASSERT_TRUE(Utils().TryGetUsbDeviceInformation(windowsId, 1, &infos));
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Firmware version: 2.5.17", L"Device ID: 103h"}));
  // Only first channels count, so a third index fails and leaves the info lines empty.
  EXPECT_FALSE(Utils().TryGetUsbDeviceInformation(windowsId, 2, &infos));
  EXPECT_TRUE(infos.empty());
  EXPECT_FALSE(Utils().TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0101", 0, &infos));
  // A null output vector makes the lookup fail even for a matching ID and index.
  EXPECT_FALSE(Utils().TryGetUsbDeviceInformation(windowsId, 0, nullptr));
}

TEST_F(JcanUtilsTest, ADriverWithoutParameterRecordsGivesNoHardwareIds) {
  // Without parameter records the hardware ID is empty, so lookups by Windows ID find nothing.
  // Firmware and device ID still come through.
  sim_.config.Family(jcan_usb, 3, 9, 0, /*canovi4=*/false);
  AddUsb2(3, 7001);
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  const TJcanUsbDevice& d = *Utils().UsbDevices()[0];
  EXPECT_EQ(d.HardwareID(), L"");
  EXPECT_EQ(d.VersionText(), L"2.5.17") << "firmware from the legacy parameters";
  EXPECT_EQ(d.DeviceIdText(), L"104h");
  std::vector<std::wstring> infos;
  EXPECT_FALSE(Utils().TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0102\\5&1&0", 0, &infos));
  TJcanDrvHelper::Initialize();
  EXPECT_EQ(TJcanDrvHelper::Instance()->Version().AsString(4), L"3.9.0.77") << "version from driver parameters";
}

TEST_F(JcanUtilsTest, PciCardsTheirLinesAndUnknownFirmware) {
  sim_.config.Family(jcan_usb);
  sim_.config.Family(jcan_pci);
  // This two-channel card takes handles 1 and 2. The card at 5 has all firmware numbers zero.
  sim_.config.Interface(jcan_pci, 1, 2, 0x32, 900, "PCI\\VEN_1B7E&DEV_0032");
  cansim_hw& old = sim_.config.Hardware(jcan_pci, 5, 0x21, 901);
  std::strcpy(old.hardware_id, "PCI\\VEN_1B7E&DEV_0021");
  old.firmware[0] = old.firmware[1] = old.firmware[2] = 0;
  TJcanUtils& utils = Utils();
  std::vector<std::wstring> infos;
  // The longer Windows ID with a SUBSYS part still matches the card configured with the shorter
  // ID.
  ASSERT_TRUE(utils.TryGetPciDeviceInformation(L"PCI\\VEN_1B7E&DEV_0032&SUBSYS_00011B7E", 0, &infos));
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Firmware version: 2.5.17", L"Number of channels: 2",
                                              L"Device ID: 101h"}));
  EXPECT_FALSE(utils.TryGetPciDeviceInformation(L"PCI\\VEN_1B7E&DEV_0032", 1, &infos)) << "channel 2 does not count";
  ASSERT_TRUE(utils.TryGetPciDeviceInformation(L"PCI\\VEN_1B7E&DEV_0021", 0, &infos));
  // With firmware unknown, the information omits the firmware line and keeps the channel count and
  // device ID.
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Number of channels: 1", L"Device ID: 105h"}));
  ASSERT_EQ(utils.PciDevices().size(), 3u);
  // Index 0 is handle 5, first in descending order, whose zero firmware reads as Unknown.
  EXPECT_EQ(utils.PciDevices()[0]->VersionText(), L"Unknown");
  EXPECT_EQ(utils.PciDevices()[0]->Type_(), pptCanPci1);
  TJcanDrvHelper::Initialize();
  EXPECT_EQ(TJcanDrvHelper::Instance()->CurrentDevice(), jcan_pci) << "the PCI enumeration leaves PCI selected";
}

TEST_F(JcanUtilsTest, MissingDriversLeaveTheListsEmpty) {
  TJcanUtils& utils = Utils();
  // With no driver family configured, both enumerations fail.
  EXPECT_FALSE(utils.ValidateUsbDevices());
  EXPECT_FALSE(utils.ValidatePciDevices());
  std::vector<std::wstring> infos{L"stale"};
  EXPECT_FALSE(utils.TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0102", 0, &infos));
  // A failed lookup clears stale lines left in the output vector.
  EXPECT_TRUE(infos.empty());
  TJcanDrvHelper::Initialize();
  EXPECT_FALSE(TJcanDrvHelper::Instance()->DeviceExists());
  EXPECT_FALSE(TJcanDrvHelper::Instance()->Version().m_isValid);
  uint32_t value = 7;
  EXPECT_FALSE(TJcanDrvHelper::Instance()->GetDriverNo(1, value));
  // GetDriverNo resets the output to 0 even when it fails.
  EXPECT_EQ(value, 0u);
}

}  // namespace
}  // namespace nalo
