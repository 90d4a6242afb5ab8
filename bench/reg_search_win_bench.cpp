// The registry engine's descending key search over a subtree of 100,000 keys against a bare
// RegEnumKeyExW/RegOpenKeyExW recursion over the same subtree, in the same run. The engine runs
// one entry on its own thread with the pause before each entry set to zero (the program pauses
// 150 ms per entry; that fixed cost is left out of both figures and printed apart). Measured:
// an rskSubSame entry that matches nothing (the whole subtree is walked, nothing reported) and
// an rskSubWCardPrefix entry that matches every leaf key (100,000 finds through the events).
// Prints figures; run under Wine by hand:
//   scripts/wine-run.sh build/<dir>/bench/reg_search_win_bench.exe [--keep]
// The subtree is made below HKEY_CURRENT_USER\Software\NaloZerArezBench and removed at the end
// unless --keep is given (a later run then reuses it).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>

#include "bench_win.h"
#include "platform/unique_resource.h"
#include "scanners/reg_scanner_win.h"
#include "scanners/reg_source_win.h"

namespace {

using namespace nalo;
using bench::Now;

constexpr wchar_t kBenchKey[] = L"Software\\NaloZerArezBench";
constexpr wchar_t kTreeKey[] = L"Software\\NaloZerArezBench\\Tree";
constexpr int kTop = 10;
constexpr int kMid = 100;
constexpr int kLeaf = 100;  // 10 * 100 * 100 = 100,000 leaf keys, 101,011 keys with the parents

bool Generate() {
  HKEY probe = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kBenchKey) + L"\\Complete").c_str(), 0, KEY_READ, &probe) ==
      ERROR_SUCCESS) {
    ::RegCloseKey(probe);
    return true;
  }
  std::printf("generating %d keys below HKCU\\%ls ...\n", kTop * kMid * kLeaf, kTreeKey);
  const double t0 = Now();
  wchar_t name[32];
  for (int a = 0; a < kTop; ++a) {
    for (int b = 0; b < kMid; ++b) {
      std::swprintf(name, 32, L"\\top%02d\\mid%03d", a, b);
      HKEY mid = nullptr;
      if (::RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kTreeKey) + name).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &mid, nullptr) != ERROR_SUCCESS) {
        return false;
      }
      UniqueHkey owned(mid);
      for (int c = 0; c < kLeaf; ++c) {
        std::swprintf(name, 32, L"leaf%03d", c);
        HKEY leaf = nullptr;
        if (::RegCreateKeyExW(mid, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &leaf, nullptr) != ERROR_SUCCESS) {
          return false;
        }
        ::RegCloseKey(leaf);
      }
    }
    std::printf("  %d/%d\n", a + 1, kTop);
  }
  HKEY done = nullptr;
  ::RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kBenchKey) + L"\\Complete").c_str(), 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &done, nullptr);
  if (done) ::RegCloseKey(done);
  std::printf("generated in %.1f s\n", Now() - t0);
  return true;
}

// The bare recursion: each key opened with the engine's rights, its subkeys enumerated until
// the registry says there are no more.
void BareWalk(HKEY key, long& keys) {
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (::RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (::RegOpenKeyExW(key, name, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &sub) != ERROR_SUCCESS) continue;
    ++keys;
    BareWalk(sub, keys);
    ::RegCloseKey(sub);
  }
}

double RunBare(long& keys) {
  keys = 0;
  const double t0 = Now();
  HKEY top = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kTreeKey, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &top) == ERROR_SUCCESS) {
    BareWalk(top, keys);
    ::RegCloseKey(top);
  }
  return Now() - t0;
}

// One entry through the engine's thread, from Start to its finish event.
double RunEngine(TRegScanKind kind, const wchar_t* pattern, long& finds) {
  finds = 0;
  TCustomRegScanner engine(nullptr, false, true);
  engine.SetEntryPause(std::chrono::milliseconds(0));
  if (!engine.Add(rstKey, RegRoot::CurrentUser, kTreeKey, pattern, kind)) return -1;
  std::atomic<long> found{0};
  engine.OnKeyFound = [&](RegRoot, const std::wstring&, const std::wstring&) { found.fetch_add(1); };
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  double end = 0;
  engine.SetOnFinish([&](TCustomScanner*) {
    end = Now();
    ::SetEvent(done.get());
  });
  const double t0 = Now();
  if (!engine.Start()) return -1;
  ::WaitForSingleObject(done.get(), INFINITE);
  static_cast<void>(engine.Stop());  // collects the ended thread
  finds = found.load();
  return end - t0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool keep = argc > 1 && !std::wcscmp(argv[1], L"--keep");
  if (!Generate()) {
    std::printf("cannot generate the subtree\n");
    return 1;
  }
  long keys = 0;
  RunBare(keys);  // warm the server's caches for all
  constexpr int kRounds = 5;
  double bare = 1e9, noMatch = 1e9, everyLeaf = 1e9;
  long noMatchFinds = 0, leafFinds = 0;
  for (int r = 0; r < kRounds; ++r) {
    // Rounds alternate the walks; the best of each counts (the machine is shared).
    bare = std::min(bare, RunBare(keys));
    noMatch = std::min(noMatch, RunEngine(rskSubSame, L"NoSuchKeyName", noMatchFinds));
    everyLeaf = std::min(everyLeaf, RunEngine(rskSubWCardPrefix, L"leaf", leafFinds));
  }
  std::printf("subtree: %ld keys below HKCU\\%ls; best of %d rounds\n", keys, kTreeKey, kRounds);
  std::printf("bare RegEnumKeyExW recursion:            %8.3f s  (%.0f keys/s)\n", bare, keys / bare);
  std::printf("engine, rskSubSame, no match:            %8.3f s  (%.0f keys/s)  %ld finds  -> %.2f of bare speed\n",
              noMatch, keys / noMatch, noMatchFinds, bare / noMatch);
  std::printf("engine, rskSubWCardPrefix, every leaf:   %8.3f s  (%.0f keys/s)  %ld finds  -> %.2f of bare speed\n",
              everyLeaf, keys / everyLeaf, leafFinds, bare / everyLeaf);
  std::printf("not included above: the program's pause of %lld ms before each search entry\n",
              static_cast<long long>(TCustomRegScanner::kEntryPause.count()));
  if (!keep) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kBenchKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kBenchKey);
    std::printf("removed HKCU\\%ls\n", kBenchKey);
  }
  return 0;
}
