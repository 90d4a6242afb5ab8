#include "platform/thread_handover.h"

#include <gtest/gtest.h>
#include <process.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/error.h"
#include "platform/private_messages.h"

namespace nalo {
namespace {

// A worker thread running body; joined (with pumping) by the destructor.
class Worker {
 public:
  explicit Worker(std::function<void()> body) : body_(std::move(body)) {
    handle_.reset(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &Worker::Entry, this, 0, nullptr)));
  }
  ~Worker() { Join(); }
  bool Join() {
    if (!handle_) return true;
    const bool ok = WaitForThreadPumping(handle_.get());
    handle_.reset();
    return ok;
  }
  HANDLE Handle() const { return handle_.get(); }

 private:
  static unsigned __stdcall Entry(void* self) {
    static_cast<Worker*>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  UniqueHandle handle_;
};

TEST(ThreadHandover, WorkerCallRunsOnTheOwnerAndTheWorkerWaitsForIt) {
  TThreadHandover handover;
  ASSERT_NE(handover.Window(), nullptr);
  const DWORD owner = ::GetCurrentThreadId();
  DWORD ranOn = 0;
  DWORD workerId = 0;
  bool sawResult = false;
  bool answer = false;
  Worker worker([&] {
    workerId = ::GetCurrentThreadId();
    answer = handover.Invoke([&] {
      ::Sleep(50);  // the worker must not run ahead meanwhile
      ranOn = ::GetCurrentThreadId();
    });
    sawResult = ranOn != 0;
  });
  // Waiting for a worker that is blocked in Invoke towards this thread ends.
  ASSERT_TRUE(worker.Join());
  EXPECT_TRUE(answer);
  EXPECT_EQ(ranOn, owner);
  EXPECT_NE(workerId, owner);
  EXPECT_TRUE(sawResult);
}

TEST(ThreadHandover, ManyCallsFromSeveralWorkers) {
  TThreadHandover handover;
  int counter = 0;  // touched on the owner thread only
  auto body = [&] {
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(handover.Invoke([&] { ++counter; }));
  };
  Worker a(body), b(body), c(body);
  ASSERT_TRUE(a.Join());
  ASSERT_TRUE(b.Join());
  ASSERT_TRUE(c.Join());
  EXPECT_EQ(counter, 300);
}

TEST(ThreadHandover, ExceptionsStayOnTheOwnerSideAndAreReported) {
  TThreadHandover handover;
  struct Case {
    std::function<void()> call;
    std::wstring message;
  } cases[] = {
      {[] { throw NaloError(L"Owner refused"); }, L"Owner refused"},
      {[] { throw std::runtime_error("plain failure"); }, L"plain failure"},
      {[] { throw 42; }, L"Unknown exception"},
  };
  for (const Case& c : cases) {
    bool answer = true;
    std::wstring error;
    bool workerWentOn = false;
    Worker worker([&] {
      answer = handover.Invoke(c.call, &error);
      workerWentOn = true;
    });
    ASSERT_TRUE(worker.Join());
    EXPECT_FALSE(answer);
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(workerWentOn);

    // The same on the owner thread itself, where the call runs directly.
    std::wstring direct;
    EXPECT_FALSE(handover.Invoke(c.call, &direct));
    EXPECT_EQ(direct, c.message);
  }
}

TEST(ThreadHandover, OwnerThreadCallsRunDirectly) {
  TThreadHandover handover;
  DWORD ranOn = 0;
  // No message loop runs here: only a direct call can complete.
  EXPECT_TRUE(handover.Invoke([&] { ranOn = ::GetCurrentThreadId(); }));
  EXPECT_EQ(ranOn, ::GetCurrentThreadId());
  EXPECT_TRUE(handover.IsOwnerThread());
  EXPECT_FALSE(handover.Invoke(nullptr));
}

TEST(ThreadHandover, WaitingServesOnlySentMessages) {
  TThreadHandover handover;
  // A posted message stays queued while the owner waits: nothing re-enters its windows.
  ASSERT_TRUE(::PostMessageW(handover.Window(), WM_NULL, 7, 0));
  int calls = 0;
  Worker worker([&] { EXPECT_TRUE(handover.Invoke([&] { ++calls; })); });
  ASSERT_TRUE(worker.Join());
  EXPECT_EQ(calls, 1);
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, handover.Window(), WM_NULL, WM_NULL, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(WaitForThreadPumping(nullptr));
}

TEST(ThreadHandover, WorkerGetsFalseOnceTheOwnerHasGone) {
  // A hand-over created on a thread that has ended answers false.
  std::unique_ptr<TThreadHandover> foreign;
  Worker maker([&] { foreign = std::make_unique<TThreadHandover>(); });
  ASSERT_TRUE(maker.Join());
  // Its window went with its thread.
  bool ran = false;
  std::wstring error;
  EXPECT_FALSE(foreign->Invoke([&] { ran = true; }, &error));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace nalo
