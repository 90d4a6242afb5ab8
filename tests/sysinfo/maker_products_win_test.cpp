// The maker categories' Windows side: real services created in the test prefix, the
// failure actions and delayed start through recorded QueryServiceConfig2W answers (Wine
// answers neither), a service binary with a real version resource, WOW64 redirection, PATH.
#include "sysinfo/maker_products_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bus/jcan_drv.h"
#include "bus/jcan_drv_helper.h"
#include "bus/jcan_utils.h"
#include "bus/jlin_api_helper.h"
#include "bus/jlin_utils.h"
#include "core/error.h"
#include "platform/unique_resource.h"
#include "platform/wow64_fs.h"
#include "support/can_sim.h"
#include "support/jlin_fake.h"
#include "support/recorded_wmi.h"
#include "support/scratch_dir.h"
#include "support/version_resource_builder.h"
#include "sysinfo/system_control_win.h"

namespace nalo {
namespace {

// Gives UniqueResource a plain function to close with; the manager handle and the service handle
// both use it.
void CloseService(SC_HANDLE h) { ::CloseServiceHandle(h); }
using UniqueService = UniqueResource<SC_HANDLE, &CloseService>;

// A service of its own process, deleted again at the end.
class TestService {
 public:
  // If the manager cannot be opened, or the service cannot be created, service_ stays empty and
  // the object tests false, so the tests can assert on it and report GetLastError.
  TestService(const wchar_t* name, const wchar_t* displayName, DWORD startType, const std::wstring& binaryPath)
      : manager_(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
    if (!manager_) return;
    service_.reset(::CreateServiceW(manager_.get(), name, displayName, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                    startType, SERVICE_ERROR_IGNORE, binaryPath.c_str(), nullptr, nullptr, nullptr,
                                    nullptr, nullptr));
  }
  // DeleteService only marks the service for deletion. The handles close afterwards, when the
  // members are destroyed.
  ~TestService() {
    if (service_) ::DeleteService(service_.get());
  }
  explicit operator bool() const { return static_cast<bool>(service_); }
  SC_HANDLE Handle() const { return service_.get(); }

 private:
  // Members are destroyed in reverse order, so the service handle closes before the manager handle
  // it came from.
  UniqueService manager_;
  UniqueService service_;
};

// Recorded answers of QueryServiceConfig2W, laid out as Windows lays them out: the structure
// first, what it points to behind it in the same block.
struct RecordedConfig2 {
  bool delayed = false;
  std::vector<SC_ACTION> actions;
  // Counts every call, size probes included. This lets a test check how many times the collector
  // asked.
  int calls = 0;
  // Set: the recorded answers hold only for the service of that display name; the others
  // have neither delayed start nor failure actions.
  std::wstring onlyFor;
};
// Global because the recorded function is installed as a plain function pointer and has no other
// way to reach its answers; TearDown resets it.
RecordedConfig2 g_recorded;

// The display name of the service behind the handle, as the service manager tells it.
std::wstring DisplayNameOf(SC_HANDLE service) {
  // First call with no buffer only to learn the needed size.
  DWORD needed = 0;
  ::QueryServiceConfigW(service, nullptr, 0, &needed);
  // The extra room for the structure keeps the block large enough even when the size probe
  // reported nothing.
  std::vector<BYTE> block(needed + sizeof(QUERY_SERVICE_CONFIGW));
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(block.data());
  if (!::QueryServiceConfigW(service, config, static_cast<DWORD>(block.size()), &needed)) return {};
  return config->lpDisplayName ? config->lpDisplayName : L"";
}

// Keeps the contract of QueryServiceConfig2W. It sets *needed on every known level and fails with
// ERROR_INSUFFICIENT_BUFFER when the buffer is missing or short. A caller that probes the size
// first therefore makes two calls per level. Three actions need sizeof(SERVICE_FAILURE_ACTIONSW)
// plus 3 * sizeof(SC_ACTION).
BOOL WINAPI RecordedQueryConfig2(SC_HANDLE service, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  ++g_recorded.calls;
  // With onlyFor empty every service gets the recorded answers; otherwise the display name
  // decides, through a real QueryServiceConfigW call.
  const bool recorded = g_recorded.onlyFor.empty() || DisplayNameOf(service) == g_recorded.onlyFor;
  // Copied, so that services outside onlyFor see an empty list without touching the recorded one.
  const std::vector<SC_ACTION> actions = recorded ? g_recorded.actions : std::vector<SC_ACTION>();
  DWORD want = 0;
  if (level == SERVICE_CONFIG_DELAYED_AUTO_START_INFO) {
    want = sizeof(SERVICE_DELAYED_AUTO_START_INFO);
  } else if (level == SERVICE_CONFIG_FAILURE_ACTIONS) {
    want = sizeof(SERVICE_FAILURE_ACTIONSW) + static_cast<DWORD>(actions.size() * sizeof(SC_ACTION));
  } else {
    ::SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  *needed = want;
  if (!buffer || size < want) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (level == SERVICE_CONFIG_DELAYED_AUTO_START_INFO) {
    // A service outside onlyFor reads as not delayed, even when delayed is set.
    reinterpret_cast<SERVICE_DELAYED_AUTO_START_INFO*>(buffer)->fDelayedAutostart = recorded && g_recorded.delayed;
    return TRUE;
  }
  auto* info = reinterpret_cast<SERVICE_FAILURE_ACTIONSW*>(buffer);
  // Zeroing leaves the reboot message and the command pointers null.
  std::memset(info, 0, sizeof *info);
  info->dwResetPeriod = 86400;
  info->cActions = static_cast<DWORD>(actions.size());
  // The actions go into the caller's own buffer right behind the structure, so lpsaActions stays
  // valid after this function returns; with no actions the pointer is null and cActions is 0.
  info->lpsaActions = actions.empty() ? nullptr : reinterpret_cast<SC_ACTION*>(buffer + sizeof *info);
  if (!actions.empty()) std::memcpy(info->lpsaActions, actions.data(), actions.size() * sizeof(SC_ACTION));
  return TRUE;
}

class MakerProductsWinTest : public ::testing::Test {
 protected:
  // The hook is removed and the recorded answers are reset, so the next test starts from the real
  // query with nothing recorded.
  void TearDown() override {
    SetQueryServiceConfig2(nullptr);
    g_recorded = RecordedConfig2();
  }
  // A DLL with version 5.4.0.12 and a company in its version resource.
  std::wstring VersionedBinary() {
    // The image is built with a version resource whose last part is 12 and which names a company;
    // Write returns the full path of the file in the scratch folder.
    const std::vector<uint8_t> image = test::ImageWithVersion(test::VersionInfoBytes(test::EnglishVersionPlan()));
    return scratch_.Write(L"NaloLinkSrv.exe", std::string(image.begin(), image.end()));
  }
  test::ScratchDir scratch_{"nalo-services"};
};

TEST_F(MakerProductsWinTest, ServiceFactsFromTheServiceControlManager) {
  const std::wstring binary = VersionedBinary();
  TestService jlin(L"JLIN Manager", L"JLIN Manager Service", SERVICE_AUTO_START, binary);
  // The binary path is quoted and carries an argument, the way real service command lines look.
  TestService link(L"NaloLinkServer", L"Nalo Link Server", SERVICE_DEMAND_START, L"\"" + binary + L"\" -service");
  ASSERT_TRUE(jlin && link) << ::GetLastError();
  g_recorded.delayed = true;
  // Action types 1 and 0 are SC_ACTION_RESTART and SC_ACTION_NONE; the delays are in milliseconds.
  g_recorded.actions = {{SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 150000}, {SC_ACTION_NONE, 0}};
  SetQueryServiceConfig2(&RecordedQueryConfig2);

  IMakerProductPlatform& products = WindowsMakerProducts();
  ASSERT_TRUE(products.OpenServiceManager());
  TServiceFacts facts;
  ASSERT_TRUE(products.QueryService(L"JLIN Manager", true, facts));
  EXPECT_TRUE(facts.statusRead);
  EXPECT_EQ(facts.currentState, static_cast<uint32_t>(SERVICE_STOPPED));
  EXPECT_TRUE(facts.configRead);
  EXPECT_EQ(facts.startType, static_cast<uint32_t>(SERVICE_AUTO_START));
  EXPECT_EQ(facts.binaryPath, binary);
  EXPECT_EQ(facts.displayName, L"JLIN Manager Service");
  // onlyFor is empty, so every service gets the recorded delayed start.
  EXPECT_TRUE(facts.delayedAutoStart);
  ASSERT_EQ(facts.failureActions.size(), 3u);
  EXPECT_EQ(facts.failureActions[1].type, 1u);
  EXPECT_EQ(facts.failureActions[1].delayMilliseconds, 150000u);
  EXPECT_EQ(facts.failureActions[2].type, 0u);

  // Without asking for the delayed start only the failure actions are asked.
  g_recorded.calls = 0;
  // The same facts object is reused, so this call must overwrite what the first query left in it,
  // including the delayed flag.
  ASSERT_TRUE(products.QueryService(L"NaloLinkServer", false, facts));
  EXPECT_FALSE(facts.delayedAutoStart);
  // A size probe plus one filling call at level SERVICE_CONFIG_FAILURE_ACTIONS; the delayed start
  // level is never asked.
  EXPECT_EQ(g_recorded.calls, 2) << "size, then the failure actions";
  EXPECT_EQ(facts.startType, static_cast<uint32_t>(SERVICE_DEMAND_START));
  EXPECT_EQ(facts.binaryPath, L"\"" + binary + L"\" -service");

  EXPECT_FALSE(products.QueryService(L"NoSuchNaloService", true, facts));
  products.CloseServiceManager();
  // Once the manager is closed, even an existing service can no longer be queried.
  EXPECT_FALSE(products.QueryService(L"JLIN Manager", true, facts)) << "manager closed";
}

// No hook is installed here, so the real API answers level 2 (failure actions) and level 3
// (delayed start). Whatever it answers, the configuration and display name must still be read.
TEST_F(MakerProductsWinTest, TheRealQueryOfLevelsTwoAndThreeLeavesTheRestIntact) {
  TestService jlin(L"JLIN Manager", L"JLIN Manager Service", SERVICE_DEMAND_START, VersionedBinary());
  ASSERT_TRUE(jlin);
  IMakerProductPlatform& products = WindowsMakerProducts();
  ASSERT_TRUE(products.OpenServiceManager());
  TServiceFacts facts;
  ASSERT_TRUE(products.QueryService(L"JLIN Manager", true, facts));
  EXPECT_TRUE(facts.configRead);
  EXPECT_EQ(facts.displayName, L"JLIN Manager Service");
  products.CloseServiceManager();
}

TEST_F(MakerProductsWinTest, FactsOfServiceBinaries) {
  const std::wstring binary = VersionedBinary();
  IMakerProductPlatform& products = WindowsMakerProducts();
  TFileProductFacts facts;
  ASSERT_TRUE(products.FileFacts(binary, false, facts));
  // The last version part is padded to three digits: 12 reads 012.
  EXPECT_EQ(facts.versionText, L"5.4.0.012");
  EXPECT_TRUE(facts.hasCompany);
  EXPECT_FALSE(facts.company.empty());
  // FileFacts takes the text as a file name, so the quotes make it miss.
  EXPECT_FALSE(products.FileFacts(L"\"" + binary + L"\"", false, facts)) << "a quoted path names no file";
  const std::wstring plain = scratch_.Write(L"plain.dll", "no version here");
  // A file without a version resource still succeeds, with "---" as its version and no company.
  ASSERT_TRUE(products.FileFacts(plain, false, facts));
  EXPECT_EQ(facts.versionText, L"---");
  EXPECT_FALSE(facts.hasCompany);
}

TEST_F(MakerProductsWinTest, RedirectionOffSeesTheNativeSystemFolder) {
  if (!IsWow64()) GTEST_SKIP() << "only under WOW64";
  wchar_t windows[MAX_PATH];
  const UINT n = ::GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring dir(windows, n);
  // Inside a WOW64 process, sysnative reaches the native system folder, so the file exists there
  // and not in the 32-bit one.
  const std::wstring native = dir + L"\\sysnative\\nalo_native_only.bin";
  { std::ofstream(native.c_str(), std::ios::binary) << "x"; }
  const std::wstring seen = dir + L"\\system32\\nalo_native_only.bin";
  IMakerProductPlatform& products = WindowsMakerProducts();
  TFileProductFacts facts;
  // Only with redirection switched off (second argument true) does the system32 path reach the
  // native folder.
  EXPECT_TRUE(products.FileFacts(seen, true, facts));
  EXPECT_FALSE(products.FileFacts(seen, false, facts));
  // The redirection counter is back to 0, so FileFacts turned redirection on again after switching
  // it off.
  EXPECT_EQ(TNaloWow64Redirection::Instance().Count(), 0) << "switched back";
  ::DeleteFileW(native.c_str());
}

TEST_F(MakerProductsWinTest, PathVariable) {
  wchar_t old[8192];
  // n counts characters without the terminator, or gives the needed size when 8192 is too small;
  // the restore at the end depends on that.
  const DWORD n = ::GetEnvironmentVariableW(L"PATH", old, 8192);
  ASSERT_TRUE(::SetEnvironmentVariableW(L"PATH", L"C:\\a; ;C:\\b"));
  std::wstring value;
  EXPECT_TRUE(WindowsMakerProducts().PathVariable(value));
  // The value comes back verbatim, blank entry and all.
  EXPECT_EQ(value, L"C:\\a; ;C:\\b");
  ::SetEnvironmentVariableW(L"PATH", nullptr);
  // With PATH removed from the environment there is no value, and the call fails.
  EXPECT_FALSE(WindowsMakerProducts().PathVariable(value));
  ::SetEnvironmentVariableW(L"PATH", std::wstring(old, n < 8192 ? n : 0).c_str());
}

// The three maker categories as the collector fills them.
class MakerCategoriesTest : public MakerProductsWinTest {
 protected:
  // The base cleanup runs first. Then the JCAN and LIN helpers are finalized and the injected
  // system and loader are removed, so the next test builds them afresh.
  void TearDown() override {
    MakerProductsWinTest::TearDown();
    TJcanUtils::Finalize();
    TJcanDrvHelper::Finalize();
    TJLinUtils::Finalize();
    TJcanDrv::UseSystem(nullptr);
    TJLinApiHelper::UseLoader(nullptr);
  }
  // gtest makes a new fixture for every test, so each test starts with an empty collector.
  TMySystemControl control_;
};

TEST_F(MakerCategoriesTest, ServicesOfTheServiceControlManager) {
  const std::wstring binary = VersionedBinary();
  TestService jlin(L"JLIN Manager", L"JLIN Manager Service", SERVICE_AUTO_START, binary);
  TestService link(L"NaloLinkServer", L"Nalo Link Server", SERVICE_DISABLED, L"\"" + binary + L"\"");
  ASSERT_TRUE(jlin && link) << ::GetLastError();

  // Wine answers neither the delayed start nor the failure actions: the rest is there.
  control_.ReadInformationOf(itNaloServiceInfo, {});
  ASSERT_EQ(control_.NaloServices().size(), 2u);
  EXPECT_EQ(control_.NaloServices()[0].sStartType, L"Start Type: Automatic");
  // The real failure-action query gave nothing here, so the list stays empty.
  EXPECT_TRUE(control_.NaloServices()[0].sRestorationActions.empty());

  // Only JLIN Manager gets the recorded answers; NaloLinkServer must show neither delayed start
  // nor actions.
  g_recorded.onlyFor = L"JLIN Manager Service";
  g_recorded.delayed = true;
  g_recorded.actions = {{SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 120000}, {SC_ACTION_NONE, 0}};
  SetQueryServiceConfig2(&RecordedQueryConfig2);
  control_.ReadInformationOf(itNaloServiceInfo, {});
  const TNaloServices& services = control_.NaloServices();
  ASSERT_EQ(services.size(), 2u);
  const TNaloService& a = services[0];
  EXPECT_EQ(a.sName, L"JLIN Manager");
  EXPECT_EQ(a.sCaption, L"JLIN Manager Service");
  EXPECT_EQ(a.sStatus, L"The service is not running.");
  EXPECT_EQ(a.sStartType, L"Start Type: Automatic (delayed)");
  EXPECT_EQ(a.sPath, binary);
  EXPECT_EQ(a.sManufacturer, L"Nalowerk Test GmbH");
  EXPECT_EQ(a.sVersion, L"Service version: 5.4.0.012");
  // 60000 and 120000 ms read as 1 and 2 minutes. The SC_ACTION_NONE entry keeps its place as an
  // empty string.
  EXPECT_EQ(a.sRestorationActions,
            (std::vector<std::wstring>{L"Restoration on Error 1: Restart the service (after 1 minutes)",
                                       L"Restoration on Error 2: Restart the service (after 2 minutes)", L""}));
  const TNaloService& b = services[1];
  EXPECT_EQ(b.sName, L"NaloLinkServer");
  EXPECT_EQ(b.sStartType, L"Start Type: Disabled");
  EXPECT_EQ(b.sPath, L"\"" + binary + L"\"");
  // The quoted path makes FileFacts fail, so manufacturer and version stay empty.
  EXPECT_EQ(b.sManufacturer, L"") << "a quoted path names no file";
  EXPECT_EQ(b.sVersion, L"");
  EXPECT_TRUE(b.sRestorationActions.empty());
}

TEST_F(MakerCategoriesTest, FilesInThePathDirectories) {
  test::ScratchDir first("nalo-path-a");
  test::ScratchDir second("nalo-path-b");
  const std::vector<uint8_t> image = test::ImageWithVersion(test::VersionInfoBytes(test::EnglishVersionPlan()));
  const std::wstring lin = first.Write(L"JLinApi.dll", std::string(image.begin(), image.end()));
  const std::wstring plain = first.Write(L"NaloCmd.exe", "no version here");
  const std::wstring other = second.Write(L"NaloCmd.exe", std::string(image.begin(), image.end()));
  // A directory of the searched name must be skipped.
  std::filesystem::create_directory(second.Path() / "JLinApi.dll");  // a folder is no file

  wchar_t old[16384];
  const DWORD n = ::GetEnvironmentVariableW(L"PATH", old, 16384);
  std::wstring folderA = first.Folder();
  folderA.pop_back();  // without its trailing backslash
  // The entries here are: folder A without its trailing backslash, an empty entry, folder B padded
  // with spaces, a blank entry, and folder A again.
  const std::wstring path = folderA + L";;  " + second.Folder() + L" ; ;" + folderA;
  ASSERT_TRUE(::SetEnvironmentVariableW(L"PATH", path.c_str()));
  // Only the file names count: the directory in the first name is ignored.
  control_.ReadInformationOf(itNaloPathInfo, {L"D:\\Elsewhere\\JLinApi.dll", L"NaloCmd.exe"});
  ::SetEnvironmentVariableW(L"PATH", n < 16384 ? std::wstring(old, n).c_str() : nullptr);

  std::vector<std::wstring> found;
  for (const TNaloPathFile& file : control_.NaloPathFiles()) found.push_back(file.sFileName + L" | " + file.sVersion);
  // Results follow the PATH entries in order and, inside each folder, the order of the requested
  // names. Folder A is listed twice, so its files appear twice. The empty and blank entries add
  // nothing, and B's spaces are trimmed. B's JLinApi.dll is a folder, so B contributes only
  // NaloCmd.exe.
  EXPECT_EQ(found, (std::vector<std::wstring>{lin + L" | Version: 5.4.0.012", plain + L" | Version: ---",
                                              other + L" | Version: 5.4.0.012", lin + L" | Version: 5.4.0.012",
                                              plain + L" | Version: ---"}));
}

TEST_F(MakerCategoriesTest, DevicesFromWmiWithTheLinesOfTheDrivers) {
  test::SimJcanSystem sim;
  sim.config.Family(jcan_usb);
  // Two simulated CAN adapters carry the same USB hardware ID.
  for (uint8_t handle : {7, 9}) {
    cansim_hw& hw = sim.config.Hardware(jcan_usb, handle, 0x45, handle);
    std::strcpy(hw.hardware_id, "USB\\VID_1D5A&PID_0105");
  }
  TJcanDrv::UseSystem(&sim);
  test::LinFakeLibrary lin;
  // One fake LIN device; its ID 0x3B09 and firmware {1, 0, 4} reappear as the "3B09h" and "1.0.4"
  // lines below.
  lin.devices.push_back({0x20, "LIN-USB", 4009, 1, 3, 0x3B09, {1, 0, 4}});
  TJLinApiHelper::UseLoader(
      [&lin]() -> std::unique_ptr<JLinLibrary> { return std::make_unique<test::LinFakeLibrary>(lin); });

  // Win32_PnPEntity as Windows fills it; Wine lists neither manufacturer nor problem code.
  using test::T;
  test::RecordedWmi wmi;
  const auto entity = [](const wchar_t* id, uint32_t code, const wchar_t* name) {
    return test::MakerPnPEntity(id, code, name, L"jcan_usb");
  };
  wmi.Add(L"Select * From Win32_PnPEntity WHERE Manufacturer='Nalowerk GmbH'",
          {entity(L"USB\\VID_1D5A&PID_0105\\5&1&0&1", 0, L"CAN FD-USB/2"),
           entity(L"USB\\VID_1D5A&PID_0203\\7&2&0&2", 0, L"LIN-USB")});
  // The device ID is written with doubled backslashes, the form WqlEscape gives.
  wmi.Add(L"Select * From Win32_PnPSignedDriver WHERE DeviceID = 'USB\\\\VID_1D5A&PID_0105\\\\5&1&0&1'",
          {{{L"DriverVersion", T(L"4.3.0.2")}}});
  wmi.Add(L"Select * From Win32_PnPEntity WHERE ConfigManagerErrorCode <> 0",
          {entity(L"USB\\VID_1D5A&PID_0105\\5&1&0&2", 28, L"USB device")});
  control_.SetWmiSource(&wmi);
  control_.ReadInformationOf(itNaloDeviceInfo, {});
  const TNaloDevices& devices = control_.NaloDevices();
  // Two devices come from the manufacturer query and one from the problem query.
  ASSERT_EQ(devices.Count(), 3);
  EXPECT_EQ(devices.Items(0)->Version(), L"Driver version: 4.3.0.2");
  EXPECT_EQ(devices.Items(0)->Infos(), (std::vector<std::wstring>{L"Firmware version: 2.5.17", L"Device ID: 109h"}));
  EXPECT_EQ(devices.Items(1)->Infos(), (std::vector<std::wstring>{L"Firmware version: 1.0.4", L"Device ID: 3B09h"}));
  // The entity reports "USB device", yet the model is derived from PID_0105 in its hardware ID.
  EXPECT_EQ(devices.Items(2)->Name(), L"CAN FD-USB/2");
  EXPECT_EQ(devices.Items(2)->ErrorText(), L"Device drivers are not installed. (Code 28)");
  EXPECT_EQ(devices.Items(2)->Infos(), (std::vector<std::wstring>{L"Firmware version: 2.5.17", L"Device ID: 107h"}));

  // As under Wine: the problem query fails. The error reaches the caller, the devices of the
  // first pass stay.
  wmi.Add(L"Select * From Win32_PnPEntity WHERE ConfigManagerErrorCode <> 0", {}, 0);
  // The failed problem query throws, and the two devices from the manufacturer pass remain.
  EXPECT_THROW(control_.ReadInformationOf(itNaloDeviceInfo, {}), NaloError);
  EXPECT_EQ(control_.NaloDevices().Count(), 2);
}

}  // namespace
}  // namespace nalo
