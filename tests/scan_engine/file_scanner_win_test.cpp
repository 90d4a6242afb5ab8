// The file engine's threads over real folder trees in the test prefix.
#include "scan_engine/file_scanner_win.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/text.h"
#include "platform/message_window.h"
#include "platform/thread_handover.h"
#include "platform/wow64_fs.h"
#include "support/scan_tree_win.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

using test::ExpectWow64;
using test::ScanTree;

// Events of one run, in arrival order, with the thread they came from.
struct Events {
  // Guards lines and eventThreads, which the scanner thread fills while the test thread waits.
  std::mutex lock;
  std::vector<std::wstring> lines;  // "F <folder>|<name>" or "D <folder>"
  int finishes = 0;
  // Written by the finish callback and read only after the finished event has been waited on.
  DWORD finishThread = 0;
  std::set<DWORD> eventThreads;
  // Manual-reset event, unsignalled at first and set once by the finish callback.
  UniqueHandle finished{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};

  void Add(std::wstring line) {
    std::lock_guard<std::mutex> g(lock);
    lines.push_back(std::move(line));
    eventThreads.insert(::GetCurrentThreadId());
  }
  // Routes found files and announced folders into lines with their tags, and makes the finish
  // callback count itself, record its thread and set the event.
  void Bind(TCustomFileScanner& s) {
    s.OnFileFound = [this](const std::wstring& folder, const std::wstring& name) { Add(L"F " + folder + L"|" + name); };
    // Leaves the proceed answer untouched, so the walk goes on.
    s.OnProceedDir = [this](const std::wstring& folder, bool&) { Add(L"D " + folder); };
    s.SetOnFinish([this](TCustomScanner*) {
      ++finishes;
      finishThread = ::GetCurrentThreadId();
      ::SetEvent(finished.get());
    });
  }
  bool WaitFinished() { return WaitForThreadPumping(finished.get()); }
};

// Starts an asynchronous walk over the roots and blocks until the finish event, then returns the
// lines in arrival order.
std::vector<std::wstring> RunWalk(const std::vector<std::wstring>& roots, const std::vector<std::wstring>& names,
                                  TFileScanType type, Events& ev) {
  TCustomFileScanner scanner(nullptr, false, true);
  scanner.InitPath() = roots;
  scanner.SearchFiles() = names;
  scanner.SetScanType(type);
  ev.Bind(scanner);
  EXPECT_TRUE(scanner.Start());
  EXPECT_TRUE(ev.WaitFinished());
  return ev.lines;
}

// Used where the order between sibling folders is not fixed and only the set of lines counts.
std::vector<std::wstring> Sorted(std::vector<std::wstring> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Every event below a folder comes before the folder's own announcement.
void ExpectPostOrder(const std::vector<std::wstring>& lines) {
  // substr(2) strips the two-character tag. Example: once "D <r>a\\" has appeared, a later "F
  // <r>a\\b\\|deep.dll" starts with that folder and fails the check.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(L"D ", 0) != 0) continue;
    const std::wstring folder = lines[i].substr(2);
    for (size_t j = i + 1; j < lines.size(); ++j) {
      EXPECT_FALSE(lines[j].substr(2).rfind(folder, 0) == 0)
          << WideToUtf8(lines[j]) << " after " << WideToUtf8(lines[i]);
    }
  }
}

TEST(FileScannerWalk, FindsByNameOrByExtensionAndAnnouncesEveryFolderAfterItsContents) {
  ScanTree t;
  t.File(L"top.dll");
  t.File(L"a\\Kernel.DLL");
  t.File(L"a\\readme.txt");
  t.File(L"a\\b\\deep.dll");
  t.File(L"a\\b\\kernel.dll");
  t.Dir(L"c.dll");  // folder with a searched name: announced, never a find
  t.File(L"d\\other.exe");
  const std::wstring r = t.Root();

  Events byExt;
  const auto ext = RunWalk({r}, {L".dll"}, fstExtentions, byExt);
  EXPECT_EQ(Sorted(ext), Sorted({L"F " + r + L"|top.dll", L"F " + r + L"a\\|Kernel.DLL", L"F " + r + L"a\\b\\|deep.dll",
                                 L"F " + r + L"a\\b\\|kernel.dll", L"D " + r + L"a\\b\\", L"D " + r + L"a\\",
                                 L"D " + r + L"c.dll\\", L"D " + r + L"d\\"}));
  ExpectPostOrder(ext);
  EXPECT_EQ(byExt.finishes, 1);

  Events byName;
  const auto names = RunWalk({r}, {L"KERNEL.dll", L"c.dll", L".exe"}, fstFiles, byName);
  EXPECT_EQ(Sorted(names), Sorted({L"F " + r + L"a\\|Kernel.DLL", L"F " + r + L"a\\b\\|kernel.dll", L"D " + r + L"a\\b\\",
                                   L"D " + r + L"a\\", L"D " + r + L"c.dll\\", L"D " + r + L"d\\"}));
  ExpectPostOrder(names);
}

// A single chain fixes the order completely: the find, then the folders from the innermost out.
TEST(FileScannerWalk, ChainOfFoldersIsAnnouncedInnermostFirst) {
  ScanTree t;
  t.File(L"one\\two\\three\\four\\x.sys");
  const std::wstring r = t.Root();
  Events ev;
  const auto lines = RunWalk({r}, {L"x.sys"}, fstFiles, ev);
  const std::vector<std::wstring> expected = {
      L"F " + r + L"one\\two\\three\\four\\|x.sys", L"D " + r + L"one\\two\\three\\four\\",
      L"D " + r + L"one\\two\\three\\", L"D " + r + L"one\\two\\", L"D " + r + L"one\\"};
  EXPECT_EQ(lines, expected);
  // Events and the finish come from the scanner's thread.
  EXPECT_EQ(ev.eventThreads.size(), 1u);
  // The single event thread is not the test's thread, and the finish comes from that same thread.
  EXPECT_EQ(ev.eventThreads.count(::GetCurrentThreadId()), 0u);
  EXPECT_EQ(ev.eventThreads.count(ev.finishThread), 1u);
}

// Roots are walked in list order and are not announced themselves; a missing folder and a drive
// without media add no lines, and an empty root list still finishes exactly once.
TEST(FileScannerWalk, RootsInListOrderMissingRootsAndDrivesWithoutMediaGiveNothing) {
  ScanTree t;
  t.File(L"first\\f.dll");
  t.File(L"second\\s.dll");
  const std::wstring r = t.Root();
  // A drive letter that names no drive stands for a drive without media.
  std::wstring noDrive;
  const DWORD drives = ::GetLogicalDrives();
  // Looks from Z down to D for a letter whose bit, 'A' + i, is clear in the logical drive mask.
  for (int i = 25; i >= 3; --i) {
    if (!(drives & (1u << i))) {
      noDrive = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
      break;
    }
  }
  ASSERT_FALSE(noDrive.empty());
  Events ev;
  const auto lines =
      RunWalk({r + L"second\\", noDrive, r + L"missing\\", r + L"first\\"}, {L".dll"}, fstExtentions, ev);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"F " + r + L"second\\|s.dll", L"F " + r + L"first\\|f.dll"}));
  EXPECT_EQ(ev.finishes, 1);

  Events none;
  EXPECT_TRUE(RunWalk({}, {L".dll"}, fstExtentions, none).empty());
  EXPECT_EQ(none.finishes, 1);
}

TEST(FileScannerWalk, RecycleBinIsNeverWalked) {
  ScanTree t;
  t.File(L"$RECYCLE.BIN\\S-1-5-21-1\\found.dll");
  t.File(L"sub\\$Recycle.Bin\\inner.dll");
  t.File(L"sub\\kept.dll");
  const std::wstring r = t.Root();
  Events ev;
  EXPECT_EQ(Sorted(RunWalk({r}, {L".dll"}, fstExtentions, ev)),
            Sorted({L"F " + r + L"sub\\|kept.dll", L"D " + r + L"sub\\"}));
}

// Each part is 70 letters, a digit and a backslash, 72 characters, so five of them put the folder
// past MAX_PATH. The non-ASCII search name differs from the stored one only in the case of its
// ASCII extension.
TEST(FileScannerWalk, PathsLongerThanMaxPathAndNonAsciiNames) {
  ScanTree t;
  const std::wstring part(70, L'p');
  std::wstring deep;
  for (int i = 0; i < 5; ++i) deep += part + std::to_wstring(i) + L"\\";
  const std::wstring unicode = L"Gr\u00f6\u00dfe-\u65e5\u672c\\\u00c4rger-\u0436.dll";
  t.File(deep + L"deep.dll");
  t.File(unicode);
  const std::wstring r = t.Root();
  ASSERT_GT((r + deep).size(), 300u);
  Events ev;
  const auto lines = RunWalk({r}, {L"DEEP.DLL", L"\u00c4rger-\u0436.DLL"}, fstFiles, ev);
  std::vector<std::wstring> found;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
               [](const std::wstring& l) { return l.rfind(L"F ", 0) == 0; });
  EXPECT_EQ(Sorted(found), Sorted({L"F " + r + deep + L"|deep.dll", L"F " + r + L"Gr\u00f6\u00dfe-\u65e5\u672c\\|\u00c4rger-\u0436.dll"}));
  // The deep folder is announced exactly once despite its length.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L"D " + r + deep), 1);
  ExpectPostOrder(lines);
}

// A folder tree with links that point back up, made on the Unix side by the test set-up
// (Wine cannot create junctions; it shows Unix links to folders as reparse points).
TEST(FileScannerWalk, LinkLoopEnds) {
  // The tree is prepared outside the test and named by this variable; without it the test is
  // skipped.
  const char* loop = std::getenv("NALO_SCANNER_LOOP");
  if (!loop || !*loop) GTEST_SKIP() << "no link tree prepared";
  std::wstring root = Utf8ToWide(loop);
  // Turns the Unix-style path into backslashes with a trailing delimiter, so reported folders
  // compare equal to root plus a relative part.
  std::replace(root.begin(), root.end(), L'/', L'\\');
  root = IncludeTrailingDelimiter(root);
  TCustomFileScanner scanner(nullptr, false, true);
  scanner.InitPath() = {root};
  scanner.SearchFiles() = {L"inside.dll", L"up", L"root"};
  Events ev;
  ev.Bind(scanner);
  // A walk that follows the links would not end: cut it short so that the test fails fast.
  int announced = 0;
  // Replaces Bind's folder handler; after 50 announcements it answers false so a looping walk
  // still ends.
  scanner.OnProceedDir = [&](const std::wstring& folder, bool& goOn) {
    ev.Add(L"D " + folder);
    goOn = ++announced < 50;
  };
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(ev.WaitFinished());
  const auto lines = ev.lines;
  // Only the real file is found and only the two real folders are announced: entries named "up"
  // and "root" are neither reported as finds nor walked into.
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"F " + root + L"a\\b\\|inside.dll", L"D " + root + L"a\\b\\",
                                              L"D " + root + L"a\\"}));
  EXPECT_EQ(ev.finishes, 1);
}

// Machine field of a PE file's header, or -1 when it cannot be read.
int PeMachine(const std::wstring& path) {
  UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return -1;
  unsigned char head[0x400] = {};
  DWORD got = 0;
  if (!::ReadFile(file.get(), head, sizeof(head), &got, nullptr) || got < 0x40) return -1;
  uint32_t pe = 0;
  std::memcpy(&pe, head + 0x3C, 4);
  // The four signature bytes and two machine bytes must all lie inside what was read.
  if (pe + 6 > got || std::memcmp(head + pe, "PE\0\0", 4) != 0) return -1;
  return head[pe + 4] | (head[pe + 5] << 8);
}

// On 64-bit Windows the walk sees the native System32 (its own thread has redirection off);
// the caller's thread keeps its redirection.
TEST(FileScannerWalk, SystemFolderIsTheNativeOneOnWow64) {
  wchar_t sys[MAX_PATH] = {};
  ASSERT_GT(::GetSystemDirectoryW(sys, MAX_PATH), 0u);
  const std::wstring system32 = IncludeTrailingDelimiter(sys);
  const bool wow64 = IsWow64();
  ASSERT_EQ(wow64, ExpectWow64());
  // 0x8664 is the x64 machine value and 0x014C the x86 one; the test's own view of System32 always
  // reads as x86.
  const int native = wow64 ? 0x8664 : 0x014C;

  TCustomFileScanner scanner(nullptr, wow64, true);
  scanner.InitPath() = {system32};
  scanner.SearchFiles() = {L"kernel32.dll"};
  Events ev;
  ev.Bind(scanner);
  std::vector<int> machines;
  // Only kernel32.dll directly in System32 is recorded, not copies found in its subfolders.
  scanner.OnFileFound = [&](const std::wstring& folder, const std::wstring& name) {
    if (folder == system32) machines.push_back(PeMachine(folder + name));
  };
  // Cleared so that only the file finds take part.
  scanner.OnProceedDir = nullptr;
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(ev.WaitFinished());
  EXPECT_EQ(machines, std::vector<int>{native});
  // The calling thread is still redirected, so it reads the 32-bit copy.
  EXPECT_EQ(PeMachine(system32 + L"kernel32.dll"), 0x014C);

  std::wstring path;
  ASSERT_TRUE(scanner.FindFile(system32, L"kernel32.dll", path));
  // Redirection is back on for this thread after the search.
  EXPECT_EQ(PeMachine(system32 + L"kernel32.dll"), 0x014C);
}

// The first find deletes the whole "many" folder; the walk must still finish exactly once and
// report nothing from the deleted subfolders.
TEST(FileScannerWalk, FilesAndFoldersVanishingDuringTheWalk) {
  ScanTree t;
  for (int i = 0; i < 20; ++i) t.File(L"many\\f" + std::to_wstring(i) + L".dll");
  for (int i = 0; i < 5; ++i) t.File(L"many\\sub" + std::to_wstring(i) + L"\\g.dll");
  const std::wstring r = t.Root();
  const std::wstring many = r + L"many\\";
  TCustomFileScanner scanner(nullptr, false, true);
  scanner.InitPath() = {r};
  scanner.SearchFiles() = {L".dll"};
  scanner.SetScanType(fstExtentions);
  Events ev;
  ev.Bind(scanner);
  bool deleted = false;
  std::vector<std::wstring> afterDelete;
  scanner.OnFileFound = [&](const std::wstring& folder, const std::wstring& name) {
    if (deleted) afterDelete.push_back(folder + name);
    if (!deleted) {
      // Everything else in the tree goes away under the walk.
      deleted = true;
      test::RemoveTree(many);
    }
  };
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(ev.WaitFinished());
  EXPECT_TRUE(deleted);
  EXPECT_EQ(ev.finishes, 1);
  // Subfolders entered after the removal give nothing.
  for (const std::wstring& p : afterDelete) EXPECT_EQ(p.find(L"\\sub"), std::wstring::npos) << WideToUtf8(p);
}

// Files are found before their folder is announced, so the first folder's x.dll is counted, then
// false from that announcement ends the walk with no further finds and one finish.
TEST(FileScannerWalk, ProceedAnswerFalseEndsTheWalk) {
  ScanTree t;
  for (int i = 0; i < 10; ++i) t.File(L"d" + std::to_wstring(i) + L"\\x.dll");
  TCustomFileScanner scanner(nullptr, false, true);
  scanner.InitPath() = {t.Root()};
  scanner.SearchFiles() = {L"x.dll"};
  Events ev;
  ev.Bind(scanner);
  int dirs = 0;
  int finds = 0;
  int findsAfterStop = 0;
  scanner.OnFileFound = [&](const std::wstring&, const std::wstring&) { (dirs > 0 ? findsAfterStop : finds)++; };
  scanner.OnProceedDir = [&](const std::wstring&, bool& goOn) {
    ++dirs;
    goOn = false;
  };
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(ev.WaitFinished());
  EXPECT_EQ(dirs, 1);
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(findsAfterStop, 0);
  EXPECT_EQ(ev.finishes, 1);
}

// Stop before Start and a second Start while running both answer false; Stop after the first
// announcement returns true, the finish fires once, and a stopped scanner cannot be started again.
TEST(FileScannerThread, StopMidWalkEndsWithTheFinishEvent) {
  ScanTree t;
  for (int i = 0; i < 10; ++i) t.File(L"d" + std::to_wstring(i) + L"\\x.dll");
  TCustomFileScanner scanner(nullptr, false, true);
  scanner.InitPath() = {t.Root()};
  scanner.SearchFiles() = {L"x.dll"};
  Events ev;
  ev.Bind(scanner);
  UniqueHandle reached(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Holds the walk in its first folder until Stop has cleared the run flag: this thread serves
  // the sent message only while Stop waits for the scanner thread, which is after the flag.
  const UniqueWindow held = CreateMessageWindow(L"NaloTestHeldWalk", ::DefWindowProcW);
  ASSERT_TRUE(held);
  int dirs = 0;
  bool continuedAfterStop = true;
  scanner.OnProceedDir = [&](const std::wstring&, bool&) {
    ++dirs;
    ::SetEvent(reached.get());
    ::SendMessageW(held.get(), WM_NULL, 0, 0);
    // Read after the sent message returns, so it shows the run flag as Stop left it.
    continuedAfterStop = scanner.Continues();
  };
  EXPECT_FALSE(scanner.Stop());  // not started yet
  ASSERT_TRUE(scanner.Start());
  EXPECT_FALSE(scanner.Start());
  ASSERT_EQ(::WaitForSingleObject(reached.get(), 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(scanner.Stop());
  EXPECT_FALSE(scanner.Started());
  EXPECT_EQ(ev.finishes, 1);
  EXPECT_EQ(dirs, 1);
  EXPECT_FALSE(continuedAfterStop);
  EXPECT_FALSE(scanner.Start());  // never restarted
}

// Counts the threads of this process from a toolhelp snapshot, or -1 when no snapshot is taken.
int ThreadCount() {
  UniqueFileHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snap) return -1;
  THREADENTRY32 te = {};
  te.dwSize = sizeof(te);
  int n = 0;
  for (BOOL ok = ::Thread32First(snap.get(), &te); ok; ok = ::Thread32Next(snap.get(), &te)) {
    if (te.th32OwnerProcessID == ::GetCurrentProcessId()) ++n;
  }
  return n;
}

// Handles in use: GetProcessHandleCount where the system counts (Wine answers 0), else the
// value of a fresh handle, which grows with every handle left open.
uintptr_t HandleMeasure() {
  DWORD count = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count != 0) return count;
  UniqueHandle probe(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  // Handle values step by four, so the quotient grows by about one for each handle left open.
  return reinterpret_cast<uintptr_t>(probe.get()) / 4;
}

// Two hundred scanners are started; the even ones are stopped explicitly and the others are left
// to the destructor, and every third yields first so that stops land at different stages of the
// walk. After the warm-up, handles may grow by at most two and threads not at all.
TEST(FileScannerThread, TwoHundredStartStopCyclesLeaveNoHandlesOrThreads) {
  ScanTree t;
  for (int i = 0; i < 5; ++i) t.File(L"d" + std::to_wstring(i) + L"\\x.dll");
  auto cycle = [&](int i) {
    TCustomFileScanner scanner(nullptr, true, true);
    scanner.InitPath() = {t.Root()};
    scanner.SearchFiles() = {L"x.dll"};
    int finishes = 0;
    scanner.SetOnFinish([&](TCustomScanner*) { ++finishes; });
    ASSERT_TRUE(scanner.Start());
    if (i % 3 == 0) ::Sleep(0);
    if (i % 2 == 0) {
      // Either answer: the walk may have ended by itself. Else the destructor stops it.
      static_cast<void>(scanner.Stop());
      EXPECT_EQ(finishes, 1);
    }
  };
  cycle(0);  // first use sets up what stays for the process
  const uintptr_t handlesBefore = HandleMeasure();
  const int threadsBefore = ThreadCount();
  for (int i = 0; i < 200; ++i) cycle(i);
  EXPECT_LE(HandleMeasure(), handlesBefore + 2);
  EXPECT_LE(ThreadCount(), threadsBefore);
}

// These calls run on the caller's thread. FindFile searches below the folder without case and
// clears the path on a miss; ScanDirectories collects full paths for one name or a list of
// extensions; ListFolder gives bare entry names and fails for a missing folder.
TEST(FileScannerSearches, SynchronousSearchesOnTheCallersThread) {
  ScanTree t;
  t.File(L"only\\inner\\drv.sys");
  t.File(L"only\\setup.inf");
  t.File(L"pkgs\\a.nupkg");
  t.File(L"pkgs\\b.NUPKG");
  const std::wstring r = t.Root();
  TCustomFileScanner engine(nullptr, true, true);
  std::wstring path;
  EXPECT_TRUE(engine.FindFile(r + L"only\\", L"DRV.SYS", path));
  EXPECT_EQ(path, r + L"only\\inner\\drv.sys");
  EXPECT_FALSE(engine.FindFile(r, L"none.sys", path));
  EXPECT_TRUE(path.empty());
  std::vector<std::wstring> files;
  EXPECT_TRUE(engine.ScanDirectories(r, L"setup.inf", &files));
  EXPECT_EQ(files, (std::vector<std::wstring>{r + L"only\\setup.inf"}));
  files.clear();
  EXPECT_TRUE(engine.ScanDirectories(r, std::vector<std::wstring>{L".nupkg"}, &files));
  EXPECT_EQ(Sorted(files), Sorted({r + L"pkgs\\a.nupkg", r + L"pkgs\\b.NUPKG"}));
  files.clear();
  EXPECT_TRUE(engine.ListFolder(r, L"*", false, &files));
  EXPECT_EQ(Sorted(files), Sorted({L"only", L"pkgs"}));
  files.clear();
  EXPECT_FALSE(engine.ListFolder(r + L"missing\\", L"*", true, &files));
}

}  // namespace
}  // namespace nalo
