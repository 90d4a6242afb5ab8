// "analyze --features system" under Wine with the maker's hardware stood in for: the CAN
// simulator kernel driver with three CAN-USB interfaces, the LIN library stand-in beside the
// tool with two LIN-USB interfaces, the maker's service and a PATH directory holding one of the
// definition's libraries. The device section must decipher into exactly those five records.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bus/jcan_types.h"
#include "cli/cli_child_win.h"
#include "cli/cli_system_records.h"
#include "cli/cli_test_util.h"
#include "core/text.h"
#include "platform/unique_resource.h"
#include "support/can_sim_driver_win.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"
#include "support/version_resource_builder.h"

namespace nalo {
namespace {

using test::Contains;

// The deleter UniqueService calls to close a service or service-manager handle.
void CloseService(SC_HANDLE h) { ::CloseServiceHandle(h); }
using UniqueService = UniqueResource<SC_HANDLE, &CloseService>;

std::wstring ToolsDir() { return Utf8ToWide(test::ExecutableDir()) + L"..\\tools\\"; }

// Keeps the folder with its trailing backslash. A path without any backslash gives npos + 1 = 0,
// which is an empty string.
std::wstring CliFolder() {
  const std::wstring exe = test::HostPath(NALO_CLI_EXE);
  return exe.substr(0, exe.rfind(L'\\') + 1);
}

test::CanSimConfig ThreeCanInterfaces() {
  test::CanSimConfig config;
  config.Family(jcan_usb, 4, 2, 0);
  // The handles 5, 6 and 7 come out as Devices 3, 2 and 1, because CAN interfaces are listed by
  // descending handle.
  const struct {
    uint8_t handle;
    uint32_t driverNo, serial, hwType;
    const char* hardwareId;
    const char* location;
  } rows[] = {
      {5, 0x41, 1001, 0, "USB\\VID_1D5A&PID_0101", ""},
      {6, 0x45, 1002, 2, "USB\\VID_1D5A&PID_0105", ""},
      {7, 0x46, 1003, 1, "USB\\VID_1D5A&PID_0106", "Bench 7"},
  };
  for (const auto& row : rows) {
    cansim_hw& hw = config.Hardware(jcan_usb, row.handle, row.driverNo, row.serial);
    hw.hw_type = row.hwType;
    std::strcpy(hw.hardware_id, row.hardwareId);
    std::strcpy(hw.location, row.location);
  }
  return config;
}

// device1 has no name key, and its record shows "Name=LIN-USB". Trace: hwid 0x3B0A prints as
// "Hardware ID=3B0Ah", and device_no 4010 prints as "Device=4010". Lines end in CR LF.
constexpr char kTwoLinInterfaces[] =
    "[api]\r\ncount=2\r\n"
    "[device0]\r\nhandle=0x20\r\nname=LIN-USB #9\r\ndevice_no=4009\r\nchannel=1\r\nfirmware=1.0.4\r\ntype=3\r\nhwid=0x3B09\r\n"
    "[device1]\r\nhandle=0x21\r\ndevice_no=4010\r\nchannel=1\r\nfirmware=1.1.0\r\ntype=3\r\nhwid=0x3B0A\r\n";

// CREATE_ALWAYS truncates any existing file. The function returns true only when the file opened
// and every byte was written.
bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  return file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

class CliSystemTest : public ::testing::Test {
 protected:
  // The service and the two LIN files sit outside the scratch folders, in the service manager and
  // the CLI's own folder. They are removed here whether the test passed or not.
  void TearDown() override {
    if (service_) ::DeleteService(service_.get());
    ::DeleteFileW(linDll_.c_str());
    ::DeleteFileW(linIni_.c_str());
  }

  test::ScratchDir work_{"nalo-cli-system"};
  test::ScratchDir pathDir_{"nalo-cli-path"};
  test::CanSimDriver driver_{ToolsDir() + L"cansim\\"};
  std::wstring linDll_ = CliFolder() + L"JLinApi.dll";
  std::wstring linIni_ = CliFolder() + L"JLinSim.ini";
  // manager_ is declared before service_, so service_ is destroyed first and the service handle
  // closes before the manager handle.
  UniqueService manager_;
  UniqueService service_;
};

TEST_F(CliSystemTest, TheDeviceSectionHoldsExactlyTheConnectedInterfaces) {
  ASSERT_TRUE(driver_.Configure(ThreeCanInterfaces())) << driver_.Error();
  ASSERT_TRUE(driver_.Start()) << driver_.Error();
  ASSERT_TRUE(::CopyFileW((ToolsDir() + L"jlinapi\\JLinApi_full.dll").c_str(), linDll_.c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(linIni_, kTwoLinInterfaces));

  // The same image serves as the service binary and as the DLL on PATH. Both therefore report
  // version 5.4.0.012.
  const std::vector<uint8_t> image = test::ImageWithVersion(test::VersionInfoBytes(test::EnglishVersionPlan()));
  const std::wstring binary = work_.Write(L"JLinManager.exe", image);
  manager_.reset(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  ASSERT_TRUE(manager_);
  service_.reset(::CreateServiceW(manager_.get(), L"JLIN Manager", L"JLIN Manager Service", SERVICE_ALL_ACCESS,
                                  SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                  binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(service_) << ::GetLastError();
  const std::wstring onPath = pathDir_.Write(L"JLinApi.dll", image);

  // The tool inherits PATH with the extra directory in front.
  wchar_t old[16384];
  const DWORD n = ::GetEnvironmentVariableW(L"PATH", old, 16384);
  // When the buffer is too small, the call returns the size it needs, which is 16384 or more. PATH
  // is then not copied in full, and the test stops. An unset PATH gives 0 and an empty old value.
  ASSERT_LT(n, 16384u);
  const std::wstring oldPath(old, n);
  ASSERT_TRUE(::SetEnvironmentVariableW(L"PATH", (pathDir_.Folder() + L";" + oldPath).c_str()));
  const std::wstring out = work_.File(L"system.xml");
  const test::ChildRun run =
      test::RunCliChild(L"analyze --features system --definition \"" + test::SourcePath("src/app/res/Data.def") +
                            L"\" --out \"" + out + L"\"",
                        work_.Folder(), L"analyze");
  ::SetEnvironmentVariableW(L"PATH", oldPath.c_str());
  ASSERT_EQ(run.code, 0u) << WideToUtf8(run.out + run.err);

  const test::ChildRun verify = test::RunCliChild(L"verify \"" + out + L"\"", work_.Folder(), L"verify");
  EXPECT_EQ(verify.code, 0u) << WideToUtf8(verify.out + verify.err);
  // The five records must appear contiguously, between the checksum line and the result line.
  EXPECT_TRUE(Contains(verify.out, std::wstring(L"Checksum: OK\n") + test::kSystemDeviceRecords + L"Result: OK\n"))
      << WideToUtf8(verify.out);

  // The system section: the maker's service and the library found on the search path.
  const test::ChildRun show = test::RunCliChild(L"show \"" + out + L"\"", work_.Folder(), L"show");
  EXPECT_EQ(show.code, 0u) << WideToUtf8(show.err);
  EXPECT_TRUE(Contains(show.out, L"The service is not running.")) << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"Start Type: Demand"));
  EXPECT_TRUE(Contains(show.out, L"Service version: 5.4.0.012"));
  EXPECT_TRUE(Contains(show.out, onPath + L" (Version: 5.4.0.012)")) << WideToUtf8(show.out);

  // Kept for the check that the file reads back wherever the tool runs
  // (tests/cli/fixtures/wine_system_devices.xml).
  wchar_t keep[MAX_PATH];
  // Copies the analysis only when this variable is set. Otherwise the file stays in the scratch
  // folder.
  if (::GetEnvironmentVariableW(L"NALO_KEEP_SYSTEM_ANALYSIS", keep, MAX_PATH)) {
    ::CopyFileW(out.c_str(), keep, FALSE);
  }
}

}  // namespace
}  // namespace nalo
