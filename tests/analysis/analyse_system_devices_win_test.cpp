// The system step with the maker's hardware stood in for: the CAN simulator kernel driver and
// the LIN library stand-in beside the test program answer for real; Win32_PnPEntity comes
// recorded (Wine lists neither the maker's name nor problem codes). The maker's devices carry
// the lines their drivers give, and the connected interfaces become the records of "Data".
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "bus/jcan_types.h"
#include "core/text.h"
#include "platform/unique_resource.h"
#include "support/can_sim_driver_win.h"
#include "support/message_loop_win.h"
#include "support/recorded_wmi.h"
#include "support/registry_scratch_win.h"
#include "support/test_paths.h"

namespace nalo {
namespace {

using test::MakerPnPEntity;

std::wstring ProgramFolder() { return Utf8ToWide(test::ExecutableDir()); }

constexpr char kLinUsb2[] =
    "[api]\r\ncount=2\r\n"
    "[device0]\r\nhandle=0x11\r\nname=LIN-USB/2\r\ndevice_no=4001\r\nchannel=1\r\nfirmware=3.2.7\r\ntype=1\r\nhwid=0x2A01\r\n"
    "[device1]\r\nhandle=0x12\r\nname=LIN-USB/2\r\ndevice_no=4001\r\nchannel=2\r\nfirmware=3.2.7\r\ntype=1\r\nhwid=0x2A01\r\n";


class AnalyseSystemDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two identical CAN-USB interfaces at handles 5 and 9 (the list starts with 9).
    test::CanSimConfig config;
    config.Family(jcan_usb);
    for (uint8_t handle : {5, 9}) {
      cansim_hw& hw = config.Hardware(jcan_usb, handle, 0x41, 2000 + handle);
      std::strcpy(hw.hardware_id, "USB\\VID_1D5A&PID_0101");
    }
    ASSERT_TRUE(driver_.Configure(config)) << driver_.Error();
    ASSERT_TRUE(driver_.Start()) << driver_.Error();
    const std::wstring source = ProgramFolder() + L"..\\tools\\jlinapi\\JLinApi_full.dll";
    ASSERT_TRUE(::CopyFileW(source.c_str(), linDll_.c_str(), FALSE));
    UniqueHandle ini(::CreateFileW(linIni_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(ini && ::WriteFile(ini.get(), kLinUsb2, sizeof kLinUsb2 - 1, &written, nullptr));
  }
  void TearDown() override {
    analyse_.reset();
    ::DeleteFileW(linDll_.c_str());
    ::DeleteFileW(linIni_.c_str());
    test::RemoveKeyTree(HKEY_CURRENT_USER, L"Software\\Nalowerk");
  }

  void Run() {
    analyse_ = std::make_unique<TAnalyse>(&definition_);
    analyse_->Settings().KeepStoredValues();
    TSearchFeatures selected;
    selected.Include(sfSystemInfo);
    analyse_->Settings().SetFeatures(selected);
    analyse_->SetSystemStepSetup([this](TSystemScanner& scanner) { scanner.SystemInfo().SetWmiSource(&wmi_); });
    analyse_->OnFinished = [this](bool ok) {
      finished_ = true;
      success_ = ok;
    };
    ASSERT_TRUE(analyse_->Start());
    ASSERT_TRUE(test::PumpMessagesUntil(finished_, 120000)) << "the run did not finish within two minutes";
  }

  // The texts of the system result of that class and subclass.
  std::vector<std::wstring> Texts(const wchar_t* cls, const wchar_t* sub) const {
    const auto* record = static_cast<const TSystemSummary*>(analyse_->Summary().Find(sumSystem, cls, sub));
    return record ? record->Infos() : std::vector<std::wstring>{};
  }

  test::CanSimDriver driver_{ProgramFolder() + L"..\\tools\\cansim\\"};
  std::wstring linDll_ = ProgramFolder() + L"JLinApi.dll";
  std::wstring linIni_ = ProgramFolder() + L"JLinSim.ini";
  test::RecordedWmi wmi_;
  TDefinitionData definition_;
  std::unique_ptr<TAnalyse> analyse_;
  bool finished_ = false;
  bool success_ = false;
};

TEST_F(AnalyseSystemDevicesTest, TheMakersDevicesCarryTheLinesOfTheirDrivers) {
  wmi_.Add(L"Select * From Win32_PnPEntity WHERE Manufacturer='Nalowerk GmbH'",
           {MakerPnPEntity(L"USB\\VID_1D5A&PID_0101\\5&1A&0&1", 0, L"CAN-USB"),
            MakerPnPEntity(L"USB\\VID_1D5A&PID_0201&MI_00\\6&2&0&0000", 0, L"LIN-USB/2")});
  wmi_.Add(L"Select * From Win32_PnPEntity WHERE ConfigManagerErrorCode <> 0",
           {MakerPnPEntity(L"USB\\VID_1D5A&PID_0101\\5&1A&0&2", 28, L"USB device")});
  Run();
  EXPECT_TRUE(success_);

  // Both CAN-USB interfaces under one name: the first from pass 1, the second (with its
  // problem) from pass 2, each with the lines of the driver device of its turn.
  EXPECT_EQ(Texts(L"Nalowerk Devices", L"CAN-USB"),
            (std::vector<std::wstring>{L"Nalowerk GmbH", L"Firmware version: 2.5", L"Device ID: 109h",
                                       L"Device is working properly.", L"USB device", L"Nalowerk GmbH",
                                       L"Firmware version: 2.5", L"Device ID: 105h",
                                       L"Device drivers are not installed. (Code 28)"}));
  EXPECT_EQ(Texts(L"Nalowerk Devices", L"LIN-USB/2"),
            (std::vector<std::wstring>{L"Nalowerk GmbH", L"Firmware version: 3.2.7", L"Device ID: 2A01h (channel 1)",
                                       L"Device ID: 2A01h (channel 2)", L"Device is working properly."}));

  // The connected interfaces: two CAN, and the LIN interface's two channels.
  const auto* data = static_cast<const TAdvancedDataSummary*>(analyse_->Summary().Find(sumAdancedData, L"Data"));
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->Devices().Count(), 4);
  EXPECT_EQ(data->Devices().GetDeviceItem(0)->Values()[3], L"Version=2.5");
  EXPECT_EQ(data->Devices().GetDeviceItem(1)->Values()[2], L"Device ID=105h");
  EXPECT_EQ(data->Devices().GetDeviceItem(3)->Values()[3], L"Channel=2");
}

TEST_F(AnalyseSystemDevicesTest, WithoutConnectedInterfacesThereIsNoAdvancedData) {
  ASSERT_TRUE(driver_.Stop()) << driver_.Error();
  ASSERT_TRUE(::DeleteFileW(linDll_.c_str()));
  wmi_.Add(L"Select * From Win32_PnPEntity WHERE Manufacturer='Nalowerk GmbH'",
           {MakerPnPEntity(L"USB\\VID_1D5A&PID_0101\\5&1A&0&1", 0, L"CAN-USB")});
  Run();
  EXPECT_TRUE(success_);
  EXPECT_EQ(analyse_->Summary().Find(sumAdancedData, L"Data"), nullptr);
  EXPECT_EQ(Texts(L"Nalowerk Devices", L"CAN-USB"),
            (std::vector<std::wstring>{L"Nalowerk GmbH", L"Device is working properly."}));
}

}  // namespace
}  // namespace nalo
