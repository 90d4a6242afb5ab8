// Prints which queries the collector sends and what it makes of the answers for the Windows
// version this process sees; the tests start it under per-program Windows versions of Wine.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/com_ptr.h"
#include "sysinfo/system_control_win.h"
#include "sysinfo/wmi_service_win.h"

namespace {

// Passes every query on to the service and notes its class.
class NotingSource : public nalo::IWmiSource {
 public:
  explicit NotingSource(nalo::IWmiSource& next) : next_(next) {}
  nalo::TWmiResult Query(const std::wstring& wql, const std::vector<std::wstring>& properties,
                         size_t maxRows) override {
    queries += wql + L";";
    return next_.Query(wql, properties, maxRows);
  }
  std::wstring queries;

 private:
  nalo::IWmiSource& next_;
};

}  // namespace

int wmain() {
  using namespace nalo;
  ScopedComInit com;
  try {
    ComRef<IDispatch> service = ConnectWmi(kWmiMoniker);
    TWmiDispatchSource direct(service.get());
    NotingSource noting(direct);
    TMySystemControl control;
    control.SetWmiSource(&noting);
    control.ReadInformationOf(itVideoCardInfo, {});
    const bool controller = noting.queries.find(L"Win32_VideoController") != std::wstring::npos;
    const bool configuration = noting.queries.find(L"Win32_DisplayConfiguration") != std::wstring::npos;
    noting.queries.clear();
    control.ReadInformationOf(itPerformanceInfo, {});
    const bool winsat = noting.queries.find(L"Win32_WinSAT") != std::wstring::npos;
    control.ReadInformationOf(itOperationInfo, {});
    control.ReadInformationOf(itProcessorInfo, {});
    std::printf("controller=%d configuration=%d cards=%d winsat=%d supported=%d\n", controller ? 1 : 0,
                configuration ? 1 : 0, static_cast<int>(control.VideoCards().size()), winsat ? 1 : 0,
                control.Performance().fSupported ? 1 : 0);
    std::printf("version=%s\n", WideToUtf8(control.OperationSystem().sVersion).c_str());
  } catch (...) {
    std::printf("no WMI\n");
  }
  return 0;
}
