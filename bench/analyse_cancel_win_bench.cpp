// Cancelling the analysis driver's file step: (a) the time from Stop to OnFinished while a
// large generated tree is walked, (b) many start-and-stop cycles of the whole driver with the
// process's handles and threads before and after. The main thread owns the drivers and runs
// the message loop. Prints figures; run under Wine by hand:
//   scripts/wine-run.sh build/<dir>/bench/analyse_cancel_win_bench.exe
// The tree (50,000 files in 5,000 folders) is generated into the temporary folder and removed
// at the end.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "bench_win.h"
#include "platform/unique_resource.h"
#include "scan_engine/file_walk.h"
#include "support/process_counts_win.h"

namespace {

using namespace nalo;
using bench::Now;
using bench::RemoveTree;

constexpr int kTop = 50;
constexpr int kLeaf = 100;  // 50 * 100 = 5,000 leaf folders
constexpr int kFilesPerLeaf = 10;
constexpr int kStopRuns = 20;
constexpr int kCycles = 500;
constexpr DWORD kHangMs = 60000;

std::wstring BenchRoot() { return bench::TempSubfolder(L"NaloCancelBench"); }

bool Generate(const std::wstring& root) {
  const double t0 = Now();
  ::CreateDirectoryW(root.c_str(), nullptr);
  wchar_t buf[64];
  for (int a = 0; a < kTop; ++a) {
    std::swprintf(buf, 64, L"top%02d\\", a);
    const std::wstring ta = root + buf;
    ::CreateDirectoryW(ta.c_str(), nullptr);
    for (int b = 0; b < kLeaf; ++b) {
      std::swprintf(buf, 64, L"leaf%03d\\", b);
      const std::wstring tb = ta + buf;
      ::CreateDirectoryW(tb.c_str(), nullptr);
      for (int f = 0; f < kFilesPerLeaf; ++f) {
        // One searched file per top folder: the finds stay few, the walk dominates.
        std::swprintf(buf, 64, (f == 3 && b == 0) ? L"Nalo.Core.dll" : L"file%d.dat", f);
        UniqueFileHandle h(::CreateFileW((tb + buf).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h) return false;
      }
    }
  }
  std::printf("generated %d files in %d folders in %.1f s\n", kTop * kLeaf * kFilesPerLeaf, kTop * kLeaf,
              Now() - t0);
  return true;
}

using test::FreshHandleValue;
using test::HandleCount;
using test::ThreadCount;

// One driver searching the tree, owned by the calling thread.
class Run {
 public:
  Run(TDefinitionData& definition, const std::wstring& root) : analyse_(std::make_unique<TAnalyse>(&definition)) {
    analyse_->Settings().KeepStoredValues();
    TSearchFeatures files;
    files.Include(sfFiles);
    analyse_->Settings().SetFeatures(files);
    analyse_->SetFileSearchRoots({root});
    analyse_->OnProcess = [this](TProcessType type, const std::wstring&, const std::wstring&) {
      lastNotification_ = ::GetTickCount();
      if (type == ptScanDirectory) ++folders_;
      if (stopped_ < 0 && ((stopAtInformation_ && type == ptInformation) ||
                           (stopAfterFolders_ > 0 && type == ptScanDirectory && folders_ == stopAfterFolders_))) {
        StopNow();
      }
    };
    analyse_->OnFinished = [this](bool ok) {
      finishedAt_ = Now();
      finished_ = true;
      success_ = ok;
    };
  }

  void StopNow() {
    if (countThreads_) threadsWhileRunning_ = ThreadCount();
    stopped_ = Now();
    if (!analyse_->Stop()) std::abort();
  }

  // The owner's message loop until OnFinished; false after kHangMs without any notification.
  bool WaitForFinish() {
    lastNotification_ = ::GetTickCount();
    MSG msg;
    while (!finished_) {
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      if (finished_) break;
      if (::GetTickCount() - lastNotification_ > kHangMs) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    return true;
  }

  std::unique_ptr<TAnalyse> analyse_;
  DWORD lastNotification_ = 0;
  bool countThreads_ = false;
  int threadsWhileRunning_ = -1;
  int folders_ = 0;
  int stopAfterFolders_ = 0;
  bool stopAtInformation_ = false;
  double stopped_ = -1;
  double finishedAt_ = -1;
  bool finished_ = false;
  bool success_ = false;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int wmain() {
  const std::wstring root = BenchRoot();
  RemoveTree(root);
  if (!Generate(root)) {
    std::printf("cannot generate the tree\n");
    RemoveTree(root);
    return 1;
  }
  TDefinitionData definition;
  definition.Files().Add(1, L"Nalo.Core.dll");
  definition.Files().Add(2, L"CanDrv.sys");
  int rc = 0;

  // (a) Stop after a number of finished folders, spread over the tree.
  std::vector<double> ms;
  long walked = 0;
  double walking = 0;
  int threadsWhileRunning = -1;
  for (int i = 0; i < kStopRuns && rc == 0; ++i) {
    Run run(definition, root);
    run.stopAfterFolders_ = 100 + 50 * i;
    run.countThreads_ = i == 0;
    const double started = Now();
    if (!run.analyse_->Start()) std::abort();
    if (!run.WaitForFinish() || run.success_ || run.stopped_ < 0) {
      std::printf("(a) run %d: no cancelled finish, %lu ms without a notification\n", i, kHangMs);
      std::fflush(stdout);
      rc = 2;
      break;
    }
    ms.push_back((run.finishedAt_ - run.stopped_) * 1000.0);
    walked += run.folders_;
    if (i == 0) threadsWhileRunning = run.threadsWhileRunning_;
    walking += run.stopped_ - started;
  }
  if (!ms.empty()) {
    std::printf("(a) Stop -> OnFinished during the walk, %zu runs: min %.3f ms, median %.3f ms, max %.3f ms\n",
                ms.size(), *std::min_element(ms.begin(), ms.end()), Median(ms),
                *std::max_element(ms.begin(), ms.end()));
    std::printf("    (stops after 100, 150, ... folders; walk before the stop: %.0f folders/s)\n", walked / walking);
  }

  // (b) Whole drivers started and stopped at different points: right after Start, while
  // announcing the step (before the scanner runs), after the first and after the tenth folder.
  const auto cycle = [&](int i) {
    Run run(definition, root);
    switch (i % 4) {
      case 1: run.stopAtInformation_ = true; break;
      case 2: run.stopAfterFolders_ = 1; break;
      case 3: run.stopAfterFolders_ = 10; break;
      default: break;
    }
    if (!run.analyse_->Start()) std::abort();
    if (i % 4 == 0) run.StopNow();
    if (run.WaitForFinish() && !run.success_) return true;
    std::printf("(b) cycle %d: no cancelled finish, %lu ms without a notification\n", i, kHangMs);
    std::fflush(stdout);
    return false;
  };
  if (rc == 0 && !cycle(0)) rc = 2;  // warms up what the first driver sets up once
  const int threadsBefore = ThreadCount();
  const DWORD handlesBefore = HandleCount();
  const uintptr_t freshBefore = FreshHandleValue();
  const double t0 = Now();
  int done = 0;
  for (; done < kCycles && rc == 0; ++done) {
    if (!cycle(done)) rc = 2;
  }
  const double elapsed = Now() - t0;
  std::printf("(b) %d start-and-stop cycles in %.2f s (%.2f ms each)%s\n", done, elapsed, elapsed * 1000.0 / done,
              rc ? ", HANG" : ", no hang");
  std::printf("    threads: %d before, %d after (%d while a walk runs)\n", threadsBefore, ThreadCount(),
              threadsWhileRunning);
  std::printf("    GetProcessHandleCount: %lu before, %lu after\n", handlesBefore, HandleCount());
  std::printf("    fresh handle value: 0x%zx before, 0x%zx after\n", freshBefore, FreshHandleValue());

  RemoveTree(root);
  std::printf("removed %ls\n", root.c_str());
  return rc;
}
