// The maker categories' Windows side: real services created in the test prefix, the
// failure actions and delayed start through recorded QueryServiceConfig2W answers (Wine
// answers neither), a service binary with a real version resource, WOW64 redirection, PATH.
#include "sysinfo/maker_products_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/unique_resource.h"
#include "platform/wow64_fs.h"
#include "support/scratch_dir.h"
#include "support/version_resource_builder.h"

namespace nalo {
namespace {

void CloseService(SC_HANDLE h) { ::CloseServiceHandle(h); }
using UniqueService = UniqueResource<SC_HANDLE, &CloseService>;

// A service of its own process, deleted again at the end.
class TestService {
 public:
  TestService(const wchar_t* name, const wchar_t* displayName, DWORD startType, const std::wstring& binaryPath)
      : manager_(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
    if (!manager_) return;
    service_.reset(::CreateServiceW(manager_.get(), name, displayName, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                    startType, SERVICE_ERROR_IGNORE, binaryPath.c_str(), nullptr, nullptr, nullptr,
                                    nullptr, nullptr));
  }
  ~TestService() {
    if (service_) ::DeleteService(service_.get());
  }
  explicit operator bool() const { return static_cast<bool>(service_); }
  SC_HANDLE Handle() const { return service_.get(); }

 private:
  UniqueService manager_;
  UniqueService service_;
};

// Recorded answers of QueryServiceConfig2W, laid out as Windows lays them out: the structure
// first, what it points to behind it in the same block.
struct RecordedConfig2 {
  bool delayed = false;
  std::vector<SC_ACTION> actions;
  int calls = 0;
};
RecordedConfig2 g_recorded;

BOOL WINAPI RecordedQueryConfig2(SC_HANDLE, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  ++g_recorded.calls;
  DWORD want = 0;
  if (level == SERVICE_CONFIG_DELAYED_AUTO_START_INFO) {
    want = sizeof(SERVICE_DELAYED_AUTO_START_INFO);
  } else if (level == SERVICE_CONFIG_FAILURE_ACTIONS) {
    want = sizeof(SERVICE_FAILURE_ACTIONSW) + static_cast<DWORD>(g_recorded.actions.size() * sizeof(SC_ACTION));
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
    reinterpret_cast<SERVICE_DELAYED_AUTO_START_INFO*>(buffer)->fDelayedAutostart = g_recorded.delayed;
    return TRUE;
  }
  auto* info = reinterpret_cast<SERVICE_FAILURE_ACTIONSW*>(buffer);
  std::memset(info, 0, sizeof *info);
  info->dwResetPeriod = 86400;
  info->cActions = static_cast<DWORD>(g_recorded.actions.size());
  info->lpsaActions = reinterpret_cast<SC_ACTION*>(buffer + sizeof *info);
  std::memcpy(info->lpsaActions, g_recorded.actions.data(), g_recorded.actions.size() * sizeof(SC_ACTION));
  return TRUE;
}

class MakerProductsWinTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetQueryServiceConfig2(nullptr);
    g_recorded = RecordedConfig2();
  }
  // A DLL with version 5.4.0.12 and a company in its version resource.
  std::wstring VersionedBinary() {
    const std::vector<uint8_t> image = test::ImageWithVersion(test::VersionInfoBytes(test::EnglishVersionPlan()));
    return scratch_.Write(L"NaloLinkSrv.exe", std::string(image.begin(), image.end()));
  }
  test::ScratchDir scratch_{"nalo-services"};
};

TEST_F(MakerProductsWinTest, ServiceFactsFromTheServiceControlManager) {
  const std::wstring binary = VersionedBinary();
  TestService jlin(L"JLIN Manager", L"JLIN Manager Service", SERVICE_AUTO_START, binary);
  TestService link(L"NaloLinkServer", L"Nalo Link Server", SERVICE_DEMAND_START, L"\"" + binary + L"\" -service");
  ASSERT_TRUE(jlin && link) << ::GetLastError();
  g_recorded.delayed = true;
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
  EXPECT_TRUE(facts.delayedAutoStart);
  ASSERT_EQ(facts.failureActions.size(), 3u);
  EXPECT_EQ(facts.failureActions[1].type, 1u);
  EXPECT_EQ(facts.failureActions[1].delayMilliseconds, 150000u);
  EXPECT_EQ(facts.failureActions[2].type, 0u);

  // Without asking for the delayed start only the failure actions are asked.
  g_recorded.calls = 0;
  ASSERT_TRUE(products.QueryService(L"NaloLinkServer", false, facts));
  EXPECT_FALSE(facts.delayedAutoStart);
  EXPECT_EQ(g_recorded.calls, 2) << "size, then the failure actions";
  EXPECT_EQ(facts.startType, static_cast<uint32_t>(SERVICE_DEMAND_START));
  EXPECT_EQ(facts.binaryPath, L"\"" + binary + L"\" -service");

  EXPECT_FALSE(products.QueryService(L"NoSuchNaloService", true, facts));
  products.CloseServiceManager();
  EXPECT_FALSE(products.QueryService(L"JLIN Manager", true, facts)) << "manager closed";
}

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
  EXPECT_EQ(facts.versionText, L"5.4.0.012");
  EXPECT_TRUE(facts.hasCompany);
  EXPECT_FALSE(facts.company.empty());
  EXPECT_FALSE(products.FileFacts(L"\"" + binary + L"\"", false, facts)) << "a quoted path names no file";
  const std::wstring plain = scratch_.Write(L"plain.dll", "no version here");
  ASSERT_TRUE(products.FileFacts(plain, false, facts));
  EXPECT_EQ(facts.versionText, L"---");
  EXPECT_FALSE(facts.hasCompany);
}

TEST_F(MakerProductsWinTest, RedirectionOffSeesTheNativeSystemFolder) {
  if (!IsWow64()) GTEST_SKIP() << "only under WOW64";
  wchar_t windows[MAX_PATH];
  const UINT n = ::GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring dir(windows, n);
  const std::wstring native = dir + L"\\sysnative\\nalo_native_only.bin";
  { std::ofstream(native.c_str(), std::ios::binary) << "x"; }
  const std::wstring seen = dir + L"\\system32\\nalo_native_only.bin";
  IMakerProductPlatform& products = WindowsMakerProducts();
  TFileProductFacts facts;
  EXPECT_TRUE(products.FileFacts(seen, true, facts));
  EXPECT_FALSE(products.FileFacts(seen, false, facts));
  EXPECT_EQ(TNaloWow64Redirection::Instance().Count(), 0) << "switched back";
  ::DeleteFileW(native.c_str());
}

TEST_F(MakerProductsWinTest, PathVariable) {
  wchar_t old[8192];
  const DWORD n = ::GetEnvironmentVariableW(L"PATH", old, 8192);
  ASSERT_TRUE(::SetEnvironmentVariableW(L"PATH", L"C:\\a; ;C:\\b"));
  std::wstring value;
  EXPECT_TRUE(WindowsMakerProducts().PathVariable(value));
  EXPECT_EQ(value, L"C:\\a; ;C:\\b");
  ::SetEnvironmentVariableW(L"PATH", nullptr);
  EXPECT_FALSE(WindowsMakerProducts().PathVariable(value));
  ::SetEnvironmentVariableW(L"PATH", std::wstring(old, n < 8192 ? n : 0).c_str());
}

}  // namespace
}  // namespace nalo
