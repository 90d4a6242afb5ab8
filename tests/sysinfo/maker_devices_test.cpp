// The maker's hardware identifiers and the device, service and failure-action texts.
#include "sysinfo/maker_devices.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

// Only codes with a known text yield one; code 0 carries no "(Code n)" suffix, and 32, 40 and -1
// are outside the known texts, so they yield an empty string.
TEST(MakerDevicesTest, ProblemTexts) {
  struct Case {
    int64_t code;
    const wchar_t* text;
  } cases[] = {
      {0, L"Device is working properly."},
      {1, L"Device is not configured correctly. (Code 1)"},
      {28, L"Device drivers are not installed. (Code 28)"},
      {31, L"Device is not working properly. Windows cannot load the required device drivers. (Code 31)"},
      {32, L""},
      {40, L""},
      {-1, L""},
  };
  // One assertion serves all rows, so the code is streamed into the message to show which row
  // failed.
  for (const Case& c : cases) EXPECT_EQ(ConfigManagerErrorText(c.code), c.text) << c.code;
}

TEST(MakerDevicesTest, ModelsByHardwareId) {
  EXPECT_EQ(MakerPciModel(L"PCI\\VEN_1B7E&DEV_0032&SUBSYS_00011B7E&REV_01\\4&1A2B&0&00E0"), L"CAN-PCIe/2");
  // A known vendor with an unlisted device ID gives an empty model.
  EXPECT_EQ(MakerPciModel(L"PCI\\VEN_1B7E&DEV_0099"), L"");
  // PID_0202 names a model only together with its interface part: MI_01 picks the LIN side.
  EXPECT_EQ(MakerUsbModel(L"USB\\VID_1D5A&PID_0202&MI_01\\6&2&0&0001"), L"CAN/LIN-USB (LIN)");
  EXPECT_EQ(MakerUsbModel(L"USB\\VID_1D5A&PID_0201&MI_00\\6&2&0&0000"), L"LIN-USB/2");
  EXPECT_EQ(MakerUsbModel(L"USB\\VID_1D5A&PID_0202\\5&3"), L"") << "the interface pattern must occur too";
  EXPECT_EQ(MakerUsbModel(L"USB\\VID_1D5A&PID_0105\\7"), L"CAN FD-USB/2");
}

TEST(MakerDevicesTest, ServiceTexts) {
  EXPECT_EQ(ServiceStateText(1), L"The service is not running.");
  EXPECT_EQ(ServiceStateText(4), L"The service is running.");
  EXPECT_EQ(ServiceStateText(7), L"The service is paused.");
  EXPECT_EQ(ServiceStateText(8), L"");
  EXPECT_EQ(ServiceStartTypeText(2), L"Start Type: Automatic");
  EXPECT_EQ(ServiceStartTypeText(4), L"Start Type: Disabled");
  EXPECT_EQ(ServiceStartTypeText(5), L"");
  EXPECT_EQ(RestorationActionText(1, 1, 60000), L"Restoration on Error 1: Restart the service (after 1 minutes)");
  // Delays are cut down to whole minutes: 179999 ms is 2.99 minutes and reads 2.
  EXPECT_EQ(RestorationActionText(2, 2, 179999), L"Restoration on Error 2: Restart the computer (after 2 minutes)");
  EXPECT_EQ(RestorationActionText(3, 3, 0), L"Restoration on Error 3: Run a command (after 0 minutes)");
  // Action type 0 yields no text, whatever its delay.
  EXPECT_EQ(RestorationActionText(4, 0, 60000), L"");
}

TEST(MakerDevicesTest, KeysAndEscapes) {
  // The instance part after the second backslash is dropped; a text without any backslash gives an
  // empty key.
  EXPECT_EQ(DeviceKey(L"USB\\VID_1D5A&PID_0102\\5&1A&0&1"), L"USB\\VID_1D5A&PID_0102");
  EXPECT_EQ(DeviceKey(L"NOSLASH"), L"");
  // Each backslash is doubled and the quote gets a backslash before it, the form a WQL string
  // literal needs.
  EXPECT_EQ(WqlEscape(L"USB\\VID_1D5A\\O'Brien"), L"USB\\\\VID_1D5A\\\\O\\'Brien");
}

}  // namespace
}  // namespace nalo
