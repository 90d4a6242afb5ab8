#pragma once
// Synchronous hand-over of calls from worker threads to one owner thread (the GUI thread or
// a console thread with a message loop), through a message-only window of the owner.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/unique_resource.h"

namespace nalo {

class TThreadHandover {
 public:
  // Creates the window on the calling thread, which becomes the owner. The owner must keep
  // serving sent messages: a message loop, or WaitForThreadPumping while it waits.
  TThreadHandover();
  // On the owner thread only. Workers still in Invoke then get false.
  ~TThreadHandover();
  TThreadHandover(const TThreadHandover&) = delete;
  TThreadHandover& operator=(const TThreadHandover&) = delete;

  // Runs call on the owner thread and returns when it is done; on the owner thread itself
  // it runs at once. Any thread. An exception of call never crosses: it is caught on the
  // owner side and the answer is false with its message in error (when given). False as
  // well when the window could not be created or is gone.
  [[nodiscard]] bool Invoke(const std::function<void()>& call, std::wstring* error = nullptr);

  bool IsOwnerThread() const { return ::GetCurrentThreadId() == ownerThreadId_; }
  DWORD OwnerThreadId() const { return ownerThreadId_; }
  HWND Window() const { return window_.get(); }

 private:
  DWORD ownerThreadId_;
  UniqueWindow window_;
};

// Waits until the thread (or any waitable handle) is signalled while serving messages that
// other threads send to the calling thread, so that a worker blocked in Invoke towards this
// thread can finish. Posted messages (input, timers) stay queued: nothing re-enters the
// caller's windows while it waits. False when the handle is invalid or the wait fails.
[[nodiscard]] bool WaitForThreadPumping(HANDLE handle);

}  // namespace nalo
