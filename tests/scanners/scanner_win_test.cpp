// The typed scanner: its kinds, their engines and events, over real folder trees in the test prefix.
#include "scanners/scanner_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "platform/thread_handover.h"
#include "support/scan_tree_win.h"

namespace nalo {
namespace {

using test::ScanTree;

// A drivers-kind scanner whose own ExecuteSearch sends a fixed series of events instead of
// searching, so a test can see which events the kind passes on and on which thread its search ran.
class DriverLike : public TScanner {
 public:
  DriverLike() : TScanner(nullptr, false, true, stDrivers) {}
  ~DriverLike() override { static_cast<void>(Stop()); }  // false: it had already ended
  // Set by ExecuteSearch to the thread the search ran on, so the test can check that it is not the
  // owner's thread.
  DWORD searchThread = 0;

 protected:
  void ExecuteSearch() override {
    searchThread = ::GetCurrentThreadId();
    bool goOn = true;
    DoProceed(L"oem1.inf", goOn);
    DoDriverFound(L"drv", L"drv.sys", L"drv.inf", L"oem1.inf", true);
    DoFileFound(L"C:\\", L"ignored.dll");  // only the file kind passes finds on
  }
};

// The upper-case ".DLL" must still find x.dll, and each event must reach the handlers in the order
// the engine raised it.
TEST(Scanner, FileKindRoutesTheEngineAndItsEvents) {
  ScanTree t;
  t.File(L"s\\x.dll");
  TScanner scanner(nullptr, false, true, stFiles);
  scanner.InitPath() = {t.Root()};
  scanner.SearchFiles() = {L".DLL"};
  scanner.SetScanType(fstExtentions);
  EXPECT_EQ(scanner.ScanType(), fstExtentions);
  std::vector<std::wstring> lines;
  TCustomScanner* sender = nullptr;
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  scanner.OnFileFound = [&](const std::wstring& f, const std::wstring& n) { lines.push_back(f + n); };
  scanner.OnProceed = [&](const std::wstring& f, bool&) { lines.push_back(L"D " + f); };
  scanner.OnProgressFinish = [&](TCustomScanner* s) {
    sender = s;
    ::SetEvent(done.get());
  };
  // The registry engine does not belong to the file kind, so asking for it throws.
  EXPECT_THROW(scanner.RegEngine(), NaloError);
  ASSERT_TRUE(scanner.Start());
  // A second Start while the first search is still running returns false and starts nothing.
  EXPECT_FALSE(scanner.Start());
  ASSERT_TRUE(WaitForThreadPumping(done.get()));
  EXPECT_EQ(lines, (std::vector<std::wstring>{t.Root() + L"s\\x.dll", L"D " + t.Root() + L"s\\"}));
  EXPECT_EQ(sender, &scanner);
}

// Any file-engine property of a kind without that engine throws NaloError with this fixed message.
TEST(Scanner, KindsWithoutTheFileEngineRefuseItsProperties) {
  for (TScanType kind : {stNone, stRegistry}) {
    TScanner scanner(nullptr, false, true, kind);
    try {
      scanner.InitPath();
      ADD_FAILURE() << "no error for kind " << kind;
    } catch (const NaloError& e) {
      EXPECT_EQ(e.Message(), L"Property not supported by this class instance");
    }
    EXPECT_THROW(scanner.SearchFiles(), NaloError);
    EXPECT_THROW(scanner.ScanType(), NaloError);
    EXPECT_THROW(scanner.SetScanType(fstFiles), NaloError);
    if (kind == stNone) {
      EXPECT_FALSE(scanner.Start());  // stNone never runs
      EXPECT_FALSE(scanner.Stop());
    } else {
      EXPECT_TRUE(scanner.Start()) << "the registry engine's thread, with no entries";
      EXPECT_FALSE(scanner.Start());
    }
  }
  // These kinds keep a file list of their own, so SearchFiles is open to them.
  for (TScanType kind : {stDrivers, stProducts, stSystemInfo}) {
    TScanner scanner(nullptr, false, true, kind);
    EXPECT_NO_THROW(scanner.SearchFiles().push_back(L"x.dll"));
  }
}

// Only the proceed and driver events must arrive; the file find raised by ExecuteSearch must be
// dropped for this kind.
TEST(Scanner, OwnThreadKindRunsItsSearchAndFiltersEvents) {
  DriverLike scanner;
  std::vector<std::wstring> lines;
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  scanner.OnProceed = [&](const std::wstring& s, bool&) { lines.push_back(L"P " + s); };
  scanner.OnDriverFound = [&](const std::wstring& n, const std::wstring&, const std::wstring&, const std::wstring& oem,
                              bool found) { lines.push_back(L"V " + n + L" " + oem + (found ? L" 1" : L" 0")); };
  scanner.OnFileFound = [&](const std::wstring& f, const std::wstring& n) { lines.push_back(L"F " + f + n); };
  TCustomScanner* sender = nullptr;
  scanner.OnProgressFinish = [&](TCustomScanner* s) {
    sender = s;
    ::SetEvent(done.get());
  };
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(WaitForThreadPumping(done.get()));
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"P oem1.inf", L"V drv oem1.inf 1"}));
  EXPECT_EQ(sender, &scanner);
  // The search must have run on the scanner's own thread, not on the test's thread.
  EXPECT_NE(scanner.searchThread, ::GetCurrentThreadId());
}

// The owner stops a scanner whose thread waits in a hand-over to the owner.
TEST(Scanner, StopWhileTheScannerWaitsInAHandoverDoesNotDeadlock) {
  ScanTree t;
  // Five folders give the scan work left to do when Stop arrives.
  for (int i = 0; i < 5; ++i) t.File(L"d" + std::to_wstring(i) + L"\\x.dll");
  TThreadHandover handover;
  TScanner scanner(nullptr, false, true, stFiles);
  scanner.InitPath() = {t.Root()};
  UniqueHandle inHandover(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::vector<DWORD> ranOn;
  const DWORD owner = ::GetCurrentThreadId();
  // The scanner thread sets inHandover and then blocks in Invoke until the owner runs the call, so
  // Stop is entered while the scanner waits on the owner.
  scanner.OnProceed = [&](const std::wstring&, bool& goOn) {
    ::SetEvent(inHandover.get());
    EXPECT_TRUE(handover.Invoke([&] { ranOn.push_back(::GetCurrentThreadId()); }));
    goOn = true;
  };
  int finishes = 0;
  scanner.OnProgressFinish = [&](TCustomScanner*) {
    EXPECT_TRUE(handover.Invoke([&] { ++finishes; }));
  };
  ASSERT_TRUE(scanner.Start());
  ASSERT_EQ(::WaitForSingleObject(inHandover.get(), 60000), WAIT_OBJECT_0);
  // Stop must serve the pending hand-overs while it waits for the thread; otherwise both threads
  // would wait on each other.
  EXPECT_TRUE(scanner.Stop());
  // OnProgressFinish must run exactly once, through a hand-over, even when the scan is stopped
  // early.
  EXPECT_EQ(finishes, 1);
  ASSERT_FALSE(ranOn.empty());
  for (DWORD id : ranOn) EXPECT_EQ(id, owner);
}

}  // namespace
}  // namespace nalo
