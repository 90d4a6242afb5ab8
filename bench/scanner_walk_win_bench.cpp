// The analysis driver's file step against a bare FindFirstFileW/FindNextFileW recursion and
// against "cmd /c dir /s /b" over one generated tree of 200,000 files in 20,000 folders, with
// the peak working set during the file step. The driver searches the names of the shipped
// definition and notifies a headless owner (this thread, running a message loop): finds and
// step changes by synchronous hand-over, the folder lines as a progress display that the walk
// never waits for. The file engine alone, with empty handlers, is measured beside it.
// Prints figures; run under Wine by hand:
//   scripts/wine-run.sh build/<dir>/bench/scanner_walk_win_bench.exe [--remove | Data.def]
// The definition is the Data.def named, else the one beside the program, else the one in the
// source tree. The tree is generated once into the temporary folder and kept for later runs.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analyse_win.h"
#include "bench_win.h"
#include "definitions/definition_file_win.h"
#include "platform/thread_handover.h"
#include "platform/unique_resource.h"
#include "scan_engine/file_scanner_win.h"

namespace {

using namespace nalo;
using bench::Now;
using bench::RemoveTree;

constexpr int kTop = 20;
constexpr int kMid = 10;
constexpr int kLeaf = 100;  // 20 * 10 * 100 = 20,000 leaf folders
constexpr int kFilesPerLeaf = 10;

std::wstring BenchRoot() { return bench::TempSubfolder(L"NaloScanBench"); }

// Names of the leaf files; none is named by the shipped definition, so the file step records
// nothing and its walk with the notifications is what counts.
std::wstring LeafFile(int i) {
  static const wchar_t* const names[kFilesPerLeaf] = {L"readme.txt", L"data.bin", L"setup.ini", L"image.png",
                                                       L"Nalo.Core.dll", L"notes.md", L"app.exe", L"table.csv",
                                                       L"CanDrv.sys", L"log.txt"};
  return names[i];
}

bool Generate(const std::wstring& root) {
  const std::wstring marker = root + L"complete.mark";
  if (::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  std::printf("generating the tree in %ls ...\n", root.c_str());
  const double t0 = Now();
  ::CreateDirectoryW(root.c_str(), nullptr);
  wchar_t buf[64];
  for (int a = 0; a < kTop; ++a) {
    std::swprintf(buf, 64, L"top%02d\\", a);
    const std::wstring ta = root + buf;
    ::CreateDirectoryW(ta.c_str(), nullptr);
    for (int b = 0; b < kMid; ++b) {
      std::swprintf(buf, 64, L"mid%02d\\", b);
      const std::wstring tb = ta + buf;
      ::CreateDirectoryW(tb.c_str(), nullptr);
      for (int c = 0; c < kLeaf; ++c) {
        std::swprintf(buf, 64, L"leaf%03d\\", c);
        const std::wstring tc = tb + buf;
        ::CreateDirectoryW(tc.c_str(), nullptr);
        for (int f = 0; f < kFilesPerLeaf; ++f) {
          UniqueFileHandle h(::CreateFileW((tc + LeafFile(f)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
          if (!h) return false;
        }
      }
    }
    std::printf("  %d/%d\n", a + 1, kTop);
  }
  UniqueFileHandle m(::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  std::printf("generated in %.1f s\n", Now() - t0);
  return true;
}

// (a) The bare recursion.
void BareWalk(const std::wstring& folder, long& files, long& folders) {
  WIN32_FIND_DATAW d;
  UniqueFind f(::FindFirstFileW((folder + L"*.*").c_str(), &d));
  if (!f) return;
  do {
    if (d.cFileName[0] == L'.' && (!d.cFileName[1] || (d.cFileName[1] == L'.' && !d.cFileName[2]))) continue;
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ++folders;
      BareWalk(folder + d.cFileName + L"\\", files, folders);
    } else {
      ++files;
    }
  } while (::FindNextFileW(f.get(), &d));
}

// The shipped definition: named on the command line, beside the program, or in the source tree
// (seen through Wine's drive Z:).
bool LoadShippedDefinition(const wchar_t* named, TDefinitionData& definition, std::wstring& used) {
  std::vector<std::wstring> candidates;
  if (named) candidates.push_back(named);
  wchar_t exe[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder = exe;
  folder.erase(folder.find_last_of(L'\\') + 1);
  candidates.push_back(folder + L"Data.def");
  // The source tree as Wine shows it (Z: is the Linux root); __FILE__ may be relative.
  std::wstring source = L"Z:";
  for (const char* p = NALO_SOURCE_DIR; *p; ++p) source.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  candidates.push_back(source + L"\\src\\app\\res\\Data.def");
  for (const std::wstring& c : candidates) {
    std::wstring message;
    if (::GetFileAttributesW(c.c_str()) != INVALID_FILE_ATTRIBUTES && LoadDefinitionFile(c, definition, message) &&
        definition.Loaded) {
      used = c;
      return true;
    }
  }
  return false;
}

// (b) The driver's file step over root, owned by this thread; its message loop runs until
// OnFinished. Samples the working set meanwhile.
struct StepFigures {
  double seconds = 0;
  long folders = 0;
  long finds = 0;
  bool success = false;
};

// peakSampled: when given, the working set is sampled meanwhile on a thread of its own (a
// timer in the owner's loop would slow the hand-overs down).
StepFigures RunFileStep(TDefinitionData& definition, const std::wstring& root, SIZE_T* peakSampled) {
  StepFigures figures;
  TAnalyse analyse(&definition);
  analyse.Settings().KeepStoredValues();
  TSearchFeatures files;
  files.Include(sfFiles);
  analyse.Settings().SetFeatures(files);
  analyse.SetFileSearchRoots({root});
  analyse.OnProcess = [&](TProcessType type, const std::wstring&, const std::wstring&) {
    figures.folders += type == ptScanDirectory;
    figures.finds += type == ptFileFound;
  };
  double end = 0;
  analyse.OnFinished = [&](bool ok) {
    end = Now();
    figures.success = ok;
    ::PostQuitMessage(0);
  };
  UniqueHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread sampler;
  if (peakSampled) {
    sampler = std::thread([&] {
      while (::WaitForSingleObject(stop.get(), 20) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS pmc = {};
        if (::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc)) && pmc.WorkingSetSize > *peakSampled) {
          *peakSampled = pmc.WorkingSetSize;
        }
      }
    });
  }
  const double t0 = Now();
  if (analyse.Start()) {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  }
  ::SetEvent(stop.get());
  if (sampler.joinable()) sampler.join();
  figures.seconds = end - t0;
  return figures;
}

// (d) count empty synchronous hand-overs from a worker thread to this thread, which runs a
// message loop meanwhile: the floor of what the file step's notifications cost.
double RunEmptyHandovers(long count) {
  TThreadHandover handover;
  const DWORD owner = ::GetCurrentThreadId();
  const double t0 = Now();
  std::thread worker([&] {
    const std::function<void()> nothing = [] {};
    for (long i = 0; i < count; ++i) {
      if (!handover.Invoke(nothing)) std::abort();
    }
    ::PostThreadMessageW(owner, WM_QUIT, 0, 0);
  });
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  const double seconds = Now() - t0;
  worker.join();
  return seconds;
}

double RunCmdDir(const std::wstring& root) {
  std::wstring line = L"cmd.exe /c dir /s /b \"" + root.substr(0, root.size() - 1) + L"\" > NUL";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  const double t0 = Now();
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  UniqueHandle process(pi.hProcess);
  UniqueHandle thread(pi.hThread);
  ::WaitForSingleObject(process.get(), INFINITE);
  return Now() - t0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring root = BenchRoot();
  if (argc > 1 && !std::wcscmp(argv[1], L"--remove")) {
    RemoveTree(root);
    std::printf("removed %ls\n", root.c_str());
    return 0;
  }
  TDefinitionData definition;
  std::wstring definitionFile;
  if (!LoadShippedDefinition(argc > 1 ? argv[1] : nullptr, definition, definitionFile)) {
    std::printf("cannot load the shipped Data.def\n");
    return 1;
  }
  std::vector<std::wstring> definitionNames;
  definition.GetFileNames(definitionNames);
  if (!Generate(root)) {
    std::printf("cannot generate the tree\n");
    return 1;
  }

  long warmFiles = 0, warmFolders = 0;
  BareWalk(root, warmFiles, warmFolders);  // warm the caches for all

  // Rounds alternate the walks; the best of each counts (the machine is shared).
  constexpr int kRounds = 5;
  long files = 0, folders = 0;
  double bare = 1e9, step = 1e9, engineOnly = 1e9;
  StepFigures stepFigures;
  std::atomic<long> found{0};
  PROCESS_MEMORY_COUNTERS before = {};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
  SIZE_T peakSampled = before.WorkingSetSize;
  for (int round = 0; round < kRounds; ++round) {
    files = folders = 0;
    double t0 = Now();
    BareWalk(root, files, folders);
    bare = std::min(bare, Now() - t0);

    const StepFigures f = RunFileStep(definition, root, nullptr);
    if (!f.success) {
      std::printf("the file step did not finish successfully\n");
      return 1;
    }
    if (f.seconds < step) {
      step = f.seconds;
      stepFigures = f;
    }

    TCustomFileScanner engine(nullptr, false, true);
    engine.InitPath() = {root};
    engine.SearchFiles() = definitionNames;
    found = 0;
    engine.OnFileFound = [&](const std::wstring&, const std::wstring&) {
      found.fetch_add(1, std::memory_order_relaxed);
    };
    engine.OnProceedDir = [](const std::wstring&, bool&) {};
    UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    engine.SetOnFinish([&](TCustomScanner*) { ::SetEvent(done.get()); });
    t0 = Now();
    if (!engine.Start()) std::abort();
    ::WaitForSingleObject(done.get(), INFINITE);
    engineOnly = std::min(engineOnly, Now() - t0);
    static_cast<void>(engine.Stop());  // it has finished: only the thread is collected
  }
  RunFileStep(definition, root, &peakSampled);  // once more, untimed, for the working set
  PROCESS_MEMORY_COUNTERS after = {};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));

  const double cmd = RunCmdDir(root);
  double handovers = 1e9;
  for (int round = 0; round < kRounds; ++round) handovers = std::min(handovers, RunEmptyHandovers(folders));

  std::printf("tree: %ld files, %ld folders; definition %ls (%zu names)\n", files, folders, definitionFile.c_str(),
              definitionNames.size());
  std::printf("best of %d rounds (c: one run)\n", kRounds);
  std::printf("(a) bare FindFirstFileW/FindNextFileW recursion:      %8.3f s\n", bare);
  std::printf("(b) driver's file step, notifications to the owner:   %8.3f s  (%ld folder lines shown, %ld finds)\n",
              step, stepFigures.folders, stepFigures.finds);
  std::printf("    file engine alone, empty handlers:                %8.3f s  (%ld finds)\n", engineOnly, found.load());
  std::printf("(c) cmd /c dir /s /b:                                 %8.3f s\n", cmd);
  std::printf("(d) %ld empty hand-overs to the owner:              %8.3f s  (%.1f us each)\n", folders, handovers,
              handovers / folders * 1e6);
  std::printf("a/b: %.2f (goal >= 0.90)   a/engine: %.2f   b/c: %.2f   notification cost per folder walked: %.2f us\n",
              bare / step, bare / engineOnly, step / cmd, (step - engineOnly) / folders * 1e6);
  std::printf("working set before (b): %.1f MiB, sampled peak during (b): %.1f MiB, process peak: %.1f MiB\n",
              before.WorkingSetSize / 1048576.0, peakSampled / 1048576.0, after.PeakWorkingSetSize / 1048576.0);
  return 0;
}
