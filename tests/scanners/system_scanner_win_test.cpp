// The system step's thread: it connects to WMI once, lends the connection to every category
// and lets it go with the step.
#include "scanners/system_scanner_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "platform/unique_resource.h"
#include "support/process_counts_win.h"
#include "support/recorded_wmi.h"

namespace nalo {
namespace {

// One whole step with a headless owner; false when it did not finish within a minute.
bool RunStep(test::RecordedWmi& rows) {
  TSystemScanner scanner(nullptr, false, true);
  scanner.SystemInfo().SetWmiSource(&rows);
  scanner.OnProceed = [](const std::wstring&, bool& goOn) { goOn = true; };
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE event = done.get();
  scanner.OnProgressFinish = [event](TCustomScanner*) { ::SetEvent(event); };
  if (!scanner.Start()) return false;
  return ::WaitForSingleObject(event, 60000) == WAIT_OBJECT_0;
}

TEST(SystemScannerThread, TwoHundredStepsLeaveNoHandlesOrThreads) {
  // Every category's queries reach the recorded rows; the connection itself is real.
  test::RecordedWmi rows;
  ASSERT_TRUE(RunStep(rows));  // the first step loads what stays for the process
  const size_t queriesOfOneStep = rows.asked.size();
  EXPECT_GT(queriesOfOneStep, 5u);
  const uintptr_t handleBefore = test::FreshHandleValue();
  const int threadsBefore = test::ThreadCount();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(RunStep(rows)) << "step " << i;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("200 steps: %.2f s; fresh handle 0x%zx -> 0x%zx; threads %d -> %d\n", seconds, handleBefore,
              test::FreshHandleValue(), threadsBefore, test::ThreadCount());
  EXPECT_EQ(rows.asked.size(), queriesOfOneStep * 201);
  // Handle values come in steps of 4: a few may go to the system's caches, not one per step.
  EXPECT_LE(test::FreshHandleValue(), handleBefore + 4 * 20);
  EXPECT_LE(test::ThreadCount(), threadsBefore + 1);
}

}  // namespace
}  // namespace nalo
