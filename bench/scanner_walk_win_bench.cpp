// The file engine's walk against a bare FindFirstFileW/FindNextFileW recursion and against
// "cmd /c dir /s /b" over one generated tree of 200,000 files in 20,000 folders, with the
// peak working set during the engine's walk. Prints figures; run under Wine by hand:
//   scripts/wine-run.sh build/<dir>/bench/scanner_walk_win_bench.exe [--remove]
// The tree is generated once into the temporary folder and kept for later runs.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/unique_resource.h"
#include "scanners/scanner_win.h"

namespace {

using namespace nalo;

constexpr int kTop = 20;
constexpr int kMid = 10;
constexpr int kLeaf = 100;  // 20 * 10 * 100 = 20,000 leaf folders
constexpr int kFilesPerLeaf = 10;

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  ::QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(freq.QuadPart);
}

std::wstring BenchRoot() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return IncludeTrailingDelimiter(temp) + L"NaloScanBench\\";
}

// Names of the leaf files; two of them are among the searched names.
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

void Remove(const std::wstring& folder) {
  WIN32_FIND_DATAW d;
  {
    UniqueFind f(::FindFirstFileW((folder + L"*").c_str(), &d));
    if (f) {
      do {
        if (!std::wcscmp(d.cFileName, L".") || !std::wcscmp(d.cFileName, L"..")) continue;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(folder + d.cFileName + L"\\");
        } else {
          ::DeleteFileW((folder + d.cFileName).c_str());
        }
      } while (::FindNextFileW(f.get(), &d));
    }
  }
  ::RemoveDirectoryW(folder.c_str());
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

std::vector<std::wstring> SearchNames() {
  std::vector<std::wstring> names;
  for (int i = 0; i < 38; ++i) names.push_back(L"NaloModule" + std::to_wstring(i) + L".dll");
  names.push_back(L"nalo.core.DLL");
  names.push_back(L"candrv.sys");
  return names;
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
    Remove(root);
    std::printf("removed %ls\n", root.c_str());
    return 0;
  }
  if (!Generate(root)) {
    std::printf("cannot generate the tree\n");
    return 1;
  }

  long warmFiles = 0, warmFolders = 0;
  BareWalk(root, warmFiles, warmFolders);  // warm the caches for all three

  // Rounds alternate the two walks; the best of each counts (the machine is shared).
  constexpr int kRounds = 3;
  long files = 0, folders = 0;
  double bare = 1e9, walk = 1e9;
  std::atomic<long> found{0};
  PROCESS_MEMORY_COUNTERS before = {};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
  SIZE_T peakSampled = before.WorkingSetSize;
  for (int round = 0; round < kRounds; ++round) {
    files = folders = 0;
    double t0 = Now();
    BareWalk(root, files, folders);
    bare = std::min(bare, Now() - t0);

    TCustomFileScanner engine(nullptr, false, true);
    engine.InitPath() = {root};
    engine.SearchFiles() = SearchNames();
    found = 0;
    engine.OnFileFound = [&](const std::wstring&, const std::wstring&) { found.fetch_add(1, std::memory_order_relaxed); };
    engine.OnProceedDir = [](const std::wstring&, bool&) {};
    UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    engine.SetOnFinish([&](TCustomScanner*) { ::SetEvent(done.get()); });
    t0 = Now();
    engine.Start();
    while (::WaitForSingleObject(done.get(), 20) == WAIT_TIMEOUT) {
      PROCESS_MEMORY_COUNTERS pmc = {};
      if (::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc)) && pmc.WorkingSetSize > peakSampled) {
        peakSampled = pmc.WorkingSetSize;
      }
    }
    walk = std::min(walk, Now() - t0);
    engine.Stop();
  }
  PROCESS_MEMORY_COUNTERS after = {};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));

  const double cmd = RunCmdDir(root);

  std::printf("tree: %ld files, %ld folders\n", files, folders);
  std::printf("best of %d rounds (c: one run)\n", kRounds);
  std::printf("(a) bare FindFirstFileW/FindNextFileW recursion: %8.3f s\n", bare);
  std::printf("(b) engine walk, %zu names, empty handlers:      %8.3f s  (%ld finds)\n", SearchNames().size(), walk,
              found.load());
  std::printf("(c) cmd /c dir /s /b:                            %8.3f s\n", cmd);
  std::printf("ratio b/a: %.2f   c/a: %.2f   b/c: %.2f\n", walk / bare, cmd / bare, walk / cmd);
  std::printf("working set before (b): %.1f MiB, sampled peak during (b): %.1f MiB, process peak: %.1f MiB\n",
              before.WorkingSetSize / 1048576.0, peakSampled / 1048576.0, after.PeakWorkingSetSize / 1048576.0);
  return 0;
}
