// The maker categories' Windows side: service control manager, service binaries, PATH.
#include "sysinfo/maker_products_win.h"

#include <atomic>
#include <vector>

#include "fileinfo/file_facts.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"
#include "platform/wow64_fs.h"

namespace nalo {

namespace {

void CloseService(SC_HANDLE handle) { ::CloseServiceHandle(handle); }
using UniqueService = UniqueResource<SC_HANDLE, &CloseService>;

std::atomic<QueryServiceConfig2Fn> g_queryConfig2{nullptr};

// QueryServiceConfig2W into bytes: first for the size, then into a zeroed block. The library
// is loaded and freed around each call (it is missing before Windows 2000).
bool QueryConfig2(SC_HANDLE service, DWORD level, std::vector<BYTE>& bytes) {
  UniqueModule advapi;
  QueryServiceConfig2Fn query = g_queryConfig2.load();
  if (!query) {
    advapi.reset(LoadSystemLibrary(L"advapi32.dll"));
    query = GetProc<QueryServiceConfig2Fn>(advapi.get(), "QueryServiceConfig2W");
    if (!query) return false;
  }
  DWORD needed = 0;
  if (query(service, level, nullptr, 0, &needed) || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return false;
  }
  bytes.assign(needed, 0);
  return query(service, level, bytes.data(), needed, &needed) != FALSE;
}

class WinMakerProducts final : public IMakerProductPlatform {
 public:
  // Connecting to the service control manager costs milliseconds (an RPC binding), more than
  // the rest of the category: it is connected on the first service that may exist. A manager
  // that cannot be opened then answers no service, as it would here.
  bool OpenServiceManager() override {
    opened_ = true;
    return true;
  }
  void CloseServiceManager() override {
    manager_.reset();
    opened_ = false;
  }

  bool QueryService(const std::wstring& name, bool withDelayedAutoStart, TServiceFacts& facts) override {
    if (!opened_ || !MayBeRegistered(name)) return false;
    if (!manager_) manager_.reset(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager_) return false;
    UniqueService service(::OpenServiceW(manager_.get(), name.c_str(), SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG));
    if (!service) return false;
    facts = TServiceFacts();
    SERVICE_STATUS status{};
    if (::QueryServiceStatus(service.get(), &status)) {
      facts.statusRead = true;
      facts.currentState = status.dwCurrentState;
    }
    DWORD needed = 0;
    if (!::QueryServiceConfigW(service.get(), nullptr, 0, &needed) && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
        needed > 0) {
      UniqueGlobal block(::GlobalAlloc(GPTR, needed));
      auto* config = static_cast<QUERY_SERVICE_CONFIGW*>(static_cast<void*>(block.get()));
      if (config && ::QueryServiceConfigW(service.get(), config, needed, &needed)) {
        facts.configRead = true;
        facts.startType = config->dwStartType;
        if (config->lpBinaryPathName) facts.binaryPath = config->lpBinaryPathName;
        if (config->lpDisplayName) facts.displayName = config->lpDisplayName;
      }
    }
    std::vector<BYTE> bytes;
    if (withDelayedAutoStart && QueryConfig2(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO, bytes) &&
        bytes.size() >= sizeof(SERVICE_DELAYED_AUTO_START_INFO)) {
      facts.delayedAutoStart = reinterpret_cast<const SERVICE_DELAYED_AUTO_START_INFO*>(bytes.data())
                                   ->fDelayedAutostart != FALSE;
    }
    if (QueryConfig2(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS, bytes) &&
        bytes.size() >= sizeof(SERVICE_FAILURE_ACTIONSW)) {
      const auto* actions = reinterpret_cast<const SERVICE_FAILURE_ACTIONSW*>(bytes.data());
      // The actions lie in the same block; a count that points past it is cut there.
      const BYTE* first = reinterpret_cast<const BYTE*>(actions->lpsaActions);
      const BYTE* end = bytes.data() + bytes.size();
      if (first && first >= bytes.data() && first < end) {
        const size_t fit = static_cast<size_t>(end - first) / sizeof(SC_ACTION);
        const size_t count = actions->cActions < fit ? actions->cActions : fit;
        for (size_t i = 0; i < count; ++i) {
          facts.failureActions.push_back(
              {static_cast<uint32_t>(actions->lpsaActions[i].Type), actions->lpsaActions[i].Delay});
        }
      }
    }
    return true;
  }

  bool FileFacts(const std::wstring& path, bool redirectionOff, TFileProductFacts& facts) override {
    TNaloWow64Redirection& redirection = TNaloWow64Redirection::Instance();
    const bool switched = redirectionOff && redirection.Disable();
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (exists) {
      facts = TFileProductFacts();
      std::wstring company;
      facts.hasCompany = GetCompanyName(path, company) && !company.empty();
      if (facts.hasCompany) facts.company = company;
      facts.versionText = FileVersionText(path, false);
    }
    if (switched) (void)redirection.Restore();
    return exists;
  }

  bool PathVariable(std::wstring& value) override {
    const DWORD needed = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (needed == 0) return false;
    std::wstring text(needed, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(L"PATH", text.data(), needed);
    if (n == 0 || n >= needed) return false;
    text.resize(n);
    value = text;
    return true;
  }

 private:
  // Every service the manager knows has its key below "Services"; only a key that is
  // certainly missing rules the service out (a key that cannot be read does not).
  static bool MayBeRegistered(const std::wstring& name) {
    HKEY key = nullptr;
    const LONG result = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"SYSTEM\\CurrentControlSet\\Services\\" + name).c_str(), 0,
                                        KEY_QUERY_VALUE, &key);
    UniqueHkey owned(key);
    return result != ERROR_FILE_NOT_FOUND;
  }

  bool opened_ = false;
  UniqueService manager_;
};

}  // namespace

IMakerProductPlatform& WindowsMakerProducts() {
  static WinMakerProducts products;
  return products;
}

void SetQueryServiceConfig2(QueryServiceConfig2Fn fn) { g_queryConfig2.store(fn); }

}  // namespace nalo
