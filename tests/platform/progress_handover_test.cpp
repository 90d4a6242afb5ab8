#include "platform/progress_handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nalo {
namespace {

// Serves the calling thread's queued messages until done() or a minute has passed.
template <typename Done>
bool PumpUntil(Done done) {
  const ULONGLONG deadline = ::GetTickCount64() + 60000;
  MSG msg;
  while (!done()) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    if (done()) break;
    if (::GetTickCount64() > deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

// Serves the messages queued now (and timers due within ms).
void PumpFor(DWORD ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  MSG msg;
  do {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (::GetTickCount64() < end);
}

TEST(ProgressHandover, WorkerNeverWaitsForTheOwnerAndTheLatestTextWins) {
  const DWORD owner = ::GetCurrentThreadId();
  std::vector<std::wstring> shown;
  std::vector<DWORD> shownOn;
  TProgressHandover progress([&](const std::wstring& text) {
    shown.push_back(text);
    shownOn.push_back(::GetCurrentThreadId());
  });
  ASSERT_NE(nullptr, progress.Window());

  // The owner serves no message meanwhile: a worker that waited for it could not end.
  std::thread worker([&] {
    for (int i = 0; i < 20000; ++i) progress.Post(L"folder " + std::to_wstring(i));
  });
  worker.join();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(progress.Pending());

  ASSERT_TRUE(PumpUntil([&] { return !progress.Pending(); })) << "the wake-up never arrived";
  PumpFor(150);  // nothing more follows
  EXPECT_EQ(std::vector<std::wstring>{L"folder 19999"}, shown);
  EXPECT_EQ(std::vector<DWORD>{owner}, shownOn);
}

TEST(ProgressHandover, FlushShowsAtOnceAndTheWakeUpThenShowsNothingMore) {
  std::vector<std::wstring> shown;
  TProgressHandover progress([&](const std::wstring& text) { shown.push_back(text); });
  EXPECT_FALSE(progress.Flush());
  EXPECT_FALSE(progress.Pending());

  std::thread worker([&] { progress.Post(L"C:\\first\\"); });
  worker.join();
  ASSERT_TRUE(progress.Flush());
  EXPECT_FALSE(progress.Pending());
  EXPECT_FALSE(progress.Flush());
  PumpFor(150);  // the worker's wake-up finds nothing to show
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\first\\"}, shown);

  // The owner may post as well; an empty text is a text.
  progress.Post(L"");
  ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
  EXPECT_EQ(L"", shown.back());
}

// A worker posting without pause for a while: the owner, serving its messages all the time,
// shows only a few texts a second, in the order posted, and after the last post the last text.
TEST(ProgressHandover, ShowsAtMostAFewDozenTextsASecond) {
  constexpr DWORD kInterval = 40;
  std::vector<int> shown;
  TProgressHandover progress([&](const std::wstring& text) { shown.push_back(std::stoi(text)); }, kInterval);
  std::atomic<bool> done{false};
  std::atomic<int> posted{0};
  const ULONGLONG start = ::GetTickCount64();
  std::thread worker([&] {
    int i = 0;
    while (::GetTickCount64() - start < 600) {
      progress.Post(std::to_wstring(i));
      posted.store(++i);
    }
    done.store(true);
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return !progress.Pending(); }));
  const ULONGLONG elapsed = ::GetTickCount64() - start;

  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(posted.load() - 1, shown.back());
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1], shown[i]);
  // Generous: the interval measured with a coarse tick can come out somewhat shorter.
  EXPECT_LE(shown.size(), elapsed / (kInterval / 2) + 2) << shown.size() << " texts in " << elapsed << " ms";
  EXPECT_GT(static_cast<size_t>(posted.load()), shown.size());
}

TEST(ProgressHandover, TextNotShownWhenTheHandoverGoesFirst) {
  int shown = 0;
  auto progress = std::make_unique<TProgressHandover>([&](const std::wstring&) { ++shown; });
  std::thread worker([&] { progress->Post(L"never shown"); });
  worker.join();
  progress.reset();
  PumpFor(150);  // the queued wake-up went with the window
  EXPECT_EQ(0, shown);
}

}  // namespace
}  // namespace nalo
