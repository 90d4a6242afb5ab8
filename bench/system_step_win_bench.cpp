// The whole system step (every category, as the analysis runs it on its scanner thread)
// against the same WQL queries issued bare through one WMI connection, in one process; and
// how long the first WMI connection of the process takes beside later ones. Run under Wine:
//   scripts/wine-run.sh build/win32/bench/system_step_win_bench.exe [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "bench_win.h"
#include "bus/jcan_utils.h"
#include "bus/jlin_utils.h"
#include "platform/com_ptr.h"
#include "scanners/system_scanner_win.h"
#include "sysinfo/system_report.h"
#include "sysinfo/wmi_service_win.h"

namespace nalo {
namespace {

// Passes every query on to the service and notes it.
class LoggingSource : public IWmiSource {
 public:
  explicit LoggingSource(IWmiSource& next) : next_(next) {}
  TWmiResult Query(const std::wstring& wql, const std::vector<std::wstring>& properties, size_t maxRows) override {
    queries.push_back(wql);
    return next_.Query(wql, properties, maxRows);
  }
  std::vector<std::wstring> queries;

 private:
  IWmiSource& next_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One whole step on a scanner thread of its own; the number of texts it reported.
double RunStep(int& texts) {
  TSystemScanner scanner(nullptr, false, true);
  texts = 0;
  scanner.OnZerArezFound = [&texts](const std::wstring&, const std::wstring&, const std::wstring& text) {
    if (!text.empty()) ++texts;
  };
  scanner.OnProceed = [](const std::wstring&, bool& goOn) { goOn = true; };
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  scanner.OnProgressFinish = [done](TCustomScanner*) { ::SetEvent(done); };
  const double start = bench::Now();
  if (!scanner.Start()) return -1;
  ::WaitForSingleObject(done, INFINITE);
  const double seconds = bench::Now() - start;
  ::CloseHandle(done);
  return seconds;
}

// The queries bare on a thread of their own, as the step starts: COM, one connection, the
// queries with their instances stepped through, nothing read.
double RunBareOnThread(const std::vector<std::wstring>& queries) {
  double seconds = 0;
  const double start = bench::Now();
  std::thread([&queries] {
    ScopedComInit com;
    ComRef<IDispatch> service = ConnectWmi(kWmiMoniker);
    TWmiDispatchSource bare(service.get());
    for (const std::wstring& wql : queries) bare.QueryBare(wql);
  }).join();
  seconds = bench::Now() - start;
  return seconds;
}

}  // namespace
}  // namespace nalo

int wmain(int argc, wchar_t** argv) {
  using namespace nalo;
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
  ScopedComInit com;

  // The first connection of the process loads and starts the WMI parts.
  double start = bench::Now();
  ComRef<IDispatch> first = ConnectWmi(kWmiMoniker);
  const double firstConnect = bench::Now() - start;
  first.reset();
  std::vector<double> laterConnects;
  for (int i = 0; i < 10; ++i) {
    start = bench::Now();
    ComRef<IDispatch> later = ConnectWmi(kWmiMoniker);
    laterConnects.push_back(bench::Now() - start);
  }

  // The queries the step issues on this machine, noted through the collector's seam.
  ComRef<IDispatch> service = ConnectWmi(kWmiMoniker);
  TWmiDispatchSource direct(service.get());
  LoggingSource logging(direct);
  {
    TMySystemControl control;
    control.SetWmiSource(&logging);
    for (const TSystemCategory& category : kSystemCategories) {
      try {
        control.ReadInformationOf(category.type, {});
      } catch (...) {
        // A category the machine cannot answer ends early, as in the step.
      }
    }
  }

  std::vector<double> steps, bare, bareThread;
  int texts = 0;
  for (int run = 0; run < runs; ++run) {
    steps.push_back(RunStep(texts));
    bareThread.push_back(RunBareOnThread(logging.queries));
    start = bench::Now();
    for (const std::wstring& wql : logging.queries) direct.QueryBare(wql);
    bare.push_back(bench::Now() - start);
  }
  // Per query: bare, and with the properties the collector reads.
  std::printf("queries of the step (%zu):\n", logging.queries.size());
  for (const std::wstring& wql : logging.queries) {
    start = bench::Now();
    const int rows = direct.QueryBare(wql);
    const double b = bench::Now() - start;
    std::printf("  %7.2f ms  %3d rows  %ls\n", b * 1000, rows, wql.c_str());
  }
  // Per category: connecting for the call, and through the open connection as the step does.
  {
    TMySystemControl control;
    std::printf("categories: own connection / open connection lent:\n");
    for (const TSystemCategory& category : kSystemCategories) {
      double times[2] = {};
      for (int lent = 0; lent < 2; ++lent) {
        control.LendService(lent ? service.get() : nullptr);
        start = bench::Now();
        try {
          control.ReadInformationOf(category.type, {});
        } catch (...) {
        }
        times[lent] = bench::Now() - start;
      }
      control.LendService(nullptr);
      std::printf("  %7.2f ms  %7.2f ms  %ls\n", times[0] * 1000, times[1] * 1000, category.progressName);
    }
  }
  {
    start = bench::Now();
    TJcanUtils::Initialize();
    TJcanUtils::Instance()->ValidateUsbDevices();
    TJcanUtils::Finalize();
    const double can = bench::Now() - start;
    start = bench::Now();
    TJLinUtils::Initialize();
    TJLinUtils::Instance()->ValidateUsbDevices();
    TJLinUtils::Finalize();
    std::printf("device lists: CAN %.2f ms, LIN %.2f ms\n", can * 1000, (bench::Now() - start) * 1000);
  }
  const double step = Median(steps);
  const double bareAll = Median(bare);
  std::printf("first WMI connection of the process: %.1f ms; later connections: median %.2f ms\n",
              firstConnect * 1000, Median(laterConnects) * 1000);
  std::printf("whole system step (%d texts): median %.1f ms over %d runs\n", texts, step * 1000, runs);
  const double bareFresh = Median(bareThread);
  std::printf("same WQL queries bare through one open connection: median %.1f ms\n", bareAll * 1000);
  std::printf("same WQL queries bare on a fresh thread (COM, one connection, queries): median %.1f ms\n",
              bareFresh * 1000);
  std::printf("ratio step / bare on a fresh thread: %.2f (goal: at most 1.5); step / open connection: %.2f\n",
              bareFresh > 0 ? step / bareFresh : 0.0, bareAll > 0 ? step / bareAll : 0.0);
  return 0;
}
