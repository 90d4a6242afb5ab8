#pragma once
// A GUI-thread timer with an event, like a form's non-visual timer component.
#include <windows.h>

#include <functional>

namespace nalo {

class Timer {
 public:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  UINT Interval() const { return interval_; }
  void SetInterval(UINT milliseconds);  // 0 stops the timer
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  std::function<void(Timer&)> OnTimer;

  // Raises OnTimer as a tick would (tests, and callers that want one at once).
  void Tick();

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);
  void Update();

  UINT interval_ = 1000;
  bool enabled_ = false;
  UINT_PTR id_ = 0;
};

}  // namespace nalo
