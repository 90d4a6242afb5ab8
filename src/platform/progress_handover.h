#pragma once
// Hand-over of a progress text (the folder being searched, say) from a worker thread to the
// owner thread, for texts that only feed a display: the worker never waits. It stores the
// latest text and wakes the owner with a posted message, at most once per interval; the owner
// shows the latest text, and the texts stored in between are never shown. Calls that must
// arrive complete and in order go through TThreadHandover instead; the owner calls Flush first
// so that a stored text still comes before them.
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/unique_resource.h"

namespace nalo {

class TProgressHandover {
 public:
  using TShow = std::function<void(const std::wstring& text)>;

  // The least time between two texts shown by wake-up: at most 25 a second.
  static constexpr DWORD kDefaultIntervalMs = 40;

  // Creates a message-only window on the calling thread, which becomes the owner. show runs
  // on the owner thread only: from its message loop when a wake-up (or the timer that keeps
  // the interval) arrives, or from Flush. show must not destroy this object. An exception of
  // show reaches the caller of Flush; from a wake-up it is dropped with that text.
  explicit TProgressHandover(TShow show, DWORD minIntervalMs = kDefaultIntervalMs);
  // Owner thread only. A text not shown yet is dropped.
  ~TProgressHandover();
  TProgressHandover(const TProgressHandover&) = delete;
  TProgressHandover& operator=(const TProgressHandover&) = delete;

  // Any thread; returns at once. text replaces a text not shown yet. Without a window (its
  // creation failed) the text is kept for Flush only.
  void Post(std::wstring_view text);
  // Owner thread: shows a text not shown yet now, before whatever the caller shows next.
  // False when there was none.
  bool Flush();
  // Any thread: a posted text has not been shown yet.
  [[nodiscard]] bool Pending() const;

  HWND Window() const { return window_.get(); }

 private:
  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Owner thread: a wake-up or the interval's timer arrived.
  void OnWake();

  TShow show_;
  const DWORD minIntervalMs_;
  mutable std::mutex lock_;
  std::wstring latest_;       // guarded by lock_
  bool pending_ = false;      // guarded by lock_
  bool wakePosted_ = false;   // guarded by lock_: a wake-up is queued or the timer runs
  ULONGLONG lastShown_ = 0;   // owner thread: tick of the last text shown by wake-up or Flush
  UniqueWindow window_;
};

}  // namespace nalo
