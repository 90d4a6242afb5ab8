// The LIN library loaded for real: the stand-in JLinApi.dll (tools/jlinapi) in the program's
// folder, the system folder or only the current folder, with the configuration it reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "bus/jlin_api_helper.h"
#include "bus/jlin_utils.h"
#include "core/text.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace nalo {
namespace {

// Callers append file names and "..\\" straight onto this string, so it is expected to end with a
// separator, as SystemFolder's result does.
std::wstring ProgramFolder() { return Utf8ToWide(test::ExecutableDir()); }

// GetSystemDirectoryW returns the length without the terminator, so the string is cut to exactly
// that length and a backslash is added for the file names appended later.
std::wstring SystemFolder() {
  wchar_t path[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(path, MAX_PATH);
  return std::wstring(path, n) + L"\\";
}

// Three device sections for count=3. The first two share a name and device_no 4001 and differ only
// in handle and channel, so they form one two-channel interface. The third has no name entry,
// which tests the name fallback.
constexpr char kThreeDevices[] =
    "[api]\r\ncount=3\r\n"
    "[device0]\r\nhandle=0x11\r\nname=LIN-USB/2 #1\r\ndevice_no=4001\r\nchannel=1\r\nfirmware=3.2.7\r\ntype=1\r\nhwid=0x2A01\r\n"
    "[device1]\r\nhandle=0x12\r\nname=LIN-USB/2 #1\r\ndevice_no=4001\r\nchannel=2\r\nfirmware=3.2.7\r\ntype=1\r\nhwid=0x2A01\r\n"
    "[device2]\r\nhandle=0x20\r\ndevice_no=4009\r\nchannel=1\r\nfirmware=1.0.4\r\ntype=3\r\nhwid=0x3B09\r\n";

// Puts a variant of the stand-in as JLinApi.dll with its configuration into a folder, and
// takes both away again (the library is unloaded first).
class PlacedLibrary {
 public:
  // The variant picks which library build is copied from the tools folder beside the program
  // folder. FALSE lets an earlier copy be overwritten. Placed() is true only if the copy
  // succeeded, the configuration file opened and the write succeeded.
  PlacedLibrary(const std::wstring& folder, const wchar_t* variant, const std::string& ini)
      : dll_(folder + L"JLinApi.dll"), ini_(folder + L"JLinSim.ini") {
    const std::wstring source = ProgramFolder() + L"..\\tools\\jlinapi\\JLinApi_" + variant + L".dll";
    placed_ = ::CopyFileW(source.c_str(), dll_.c_str(), FALSE) != FALSE;
    HANDLE file = ::CreateFileW(ini_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    placed_ = placed_ && file != INVALID_HANDLE_VALUE &&
              ::WriteFile(file, ini.data(), static_cast<DWORD>(ini.size()), &written, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
  // Both singletons are finalized before the files are deleted, because Windows will not delete a
  // DLL that a process still has loaded. The utilities go first, then the helper.
  ~PlacedLibrary() {
    TJLinUtils::Finalize();
    TJLinApiHelper::Finalize();
    ::DeleteFileW(dll_.c_str());
    ::DeleteFileW(ini_.c_str());
  }
  bool Placed() const { return placed_; }

 private:
  std::wstring dll_, ini_;
  bool placed_ = false;
};

// Initialize runs before every Instance() call. The first use after a Finalize, in a destructor or
// a test body, therefore sets the utilities up again against whatever library is now in place.
TJLinUtils& Utils() {
  TJLinUtils::Initialize();
  return *TJLinUtils::Instance();
}

TEST(JLinLibraryTest, LoadedFromTheProgramsFolder) {
  PlacedLibrary library(ProgramFolder(), L"full", kThreeDevices);
  ASSERT_TRUE(library.Placed());
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  ASSERT_EQ(Utils().Devices().size(), 3u);
  EXPECT_EQ(Utils().Devices()[0]->Name(), L"LIN-USB/2 #1");
  // The configuration gives the third device no name, so the model name for its type is expected
  // instead.
  EXPECT_EQ(Utils().Devices()[2]->Name(), L"LIN-USB") << "no name from the library: the model's";
  std::vector<std::wstring> infos;
  // Index 0 selects the first interface that matches the pattern. Its two channel handles give one
  // firmware line and one ID line per channel, with 0x2A01 printed as "2A01h".
  ASSERT_TRUE(Utils().TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0201&MI_00", 0, &infos));
  EXPECT_EQ(infos, (std::vector<std::wstring>{L"Firmware version: 3.2.7", L"Device ID: 2A01h (channel 1)",
                                              L"Device ID: 2A01h (channel 2)"}));
}

TEST(JLinLibraryTest, LoadedFromTheSystemFolder) {
  PlacedLibrary library(SystemFolder(), L"full", kThreeDevices);
  ASSERT_TRUE(library.Placed());
  TJLinApiHelper::Initialize();
  EXPECT_TRUE(TJLinApiHelper::Instance()->IsLoaded());
  EXPECT_TRUE(Utils().ValidateUsbDevices());
}

TEST(JLinLibraryTest, NeverLoadedFromTheCurrentFolderOrTheSearchPath) {
  test::ScratchDir scratch("nalo-jlin");
  PlacedLibrary library(scratch.Folder(), L"full", kThreeDevices);
  ASSERT_TRUE(library.Placed());
  wchar_t previous[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  // The scratch folder becomes both the current directory and the first PATH entry, so the library
  // would be found if the loader searched either one.
  ASSERT_TRUE(::SetCurrentDirectoryW(scratch.Folder().c_str()));
  wchar_t path[8192];
  const DWORD n = ::GetEnvironmentVariableW(L"PATH", path, 8192);
  // If PATH does not fit, the returned count is the size needed rather than the length copied, so
  // the saved value is taken as empty.
  const std::wstring oldPath(path, n < 8192 ? n : 0);
  ::SetEnvironmentVariableW(L"PATH", (scratch.Folder() + L";" + oldPath).c_str());
  TJLinApiHelper::Initialize();
  const bool loaded = TJLinApiHelper::Instance()->IsLoaded();
  // Finalized before the directory and PATH are restored, so the Utils() call below starts a fresh
  // load under the normal search, which still finds no library.
  TJLinApiHelper::Finalize();
  ::SetEnvironmentVariableW(L"PATH", oldPath.c_str());
  ::SetCurrentDirectoryW(previous);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(Utils().ValidateUsbDevices());
}

TEST(JLinLibraryTest, ALibraryWithoutTheParameterEntryPoint) {
  PlacedLibrary library(ProgramFolder(), L"nohwparam", kThreeDevices);
  ASSERT_TRUE(library.Placed());
  TJLinApiHelper::Initialize();
  ASSERT_TRUE(TJLinApiHelper::Instance()->IsLoaded());
  uint32_t value = 0;
  // Uses device0's handle. With the entry point absent the call reports kJLinNotLoaded, even
  // though the library itself is loaded.
  EXPECT_EQ(TJLinApiHelper::Instance()->GetHardwareParam(0x11, 2, 4, &value), kJLinNotLoaded);
  ASSERT_TRUE(Utils().ValidateUsbDevices());
  // The devices are still listed from their handles, but each fact takes its default text.
  EXPECT_EQ(Utils().Devices()[0]->Name(), L"Unknown Device");
  EXPECT_EQ(Utils().Devices()[0]->Firmware(), L"Unassigned");
  EXPECT_EQ(Utils().Devices()[0]->HardwareID(), L"Unknown ID");
  std::vector<std::wstring> infos;
  EXPECT_FALSE(Utils().TryGetUsbDeviceInformation(L"USB\\VID_1D5A&PID_0201&MI_00", 0, &infos));
}

// Each case places its own configuration. ValidateUsbDevices should succeed exactly when at least
// one device is listed. With a failing count, 64 handles are assumed, so 500 configured devices
// come back as 64.
TEST(JLinLibraryTest, CountsThatFailOrAreLarge) {
  struct Case {
    const char* ini;
    size_t devices;
  } cases[] = {
      {"[api]\r\ncount=10000\r\n", 10000},
      {"[api]\r\ncount=500\r\ncount_fails=1\r\n", 64},  // 64 handles assumed
      {"[api]\r\ncount=5\r\nlist_fails=1\r\n", 0},
      {"[api]\r\ncount=0\r\n", 0},
  };
  for (const Case& c : cases) {
    PlacedLibrary library(ProgramFolder(), L"full", c.ini);
    ASSERT_TRUE(library.Placed());
    EXPECT_EQ(Utils().ValidateUsbDevices(), c.devices > 0) << c.ini;
    EXPECT_EQ(Utils().Devices().size(), c.devices) << c.ini;
  }
}

// No file is placed, so no library can be found. Finalizing the utilities also frees the helper,
// leaving nothing loaded for the next test.
TEST(JLinLibraryTest, NoLibraryAtAll) {
  TJLinApiHelper::Initialize();
  EXPECT_FALSE(TJLinApiHelper::Instance()->IsLoaded());
  EXPECT_FALSE(Utils().ValidateUsbDevices());
  TJLinUtils::Finalize();
}

}  // namespace
}  // namespace nalo
