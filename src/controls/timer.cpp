#include "controls/timer.h"

#include <map>
#include "core/assign_changed.h"

namespace nalo {

namespace {

// Thread timers carry no context: find the object by the timer's id.
std::map<UINT_PTR, Timer*>& Timers() {
  static std::map<UINT_PTR, Timer*> timers;
  return timers;
}

}  // namespace

Timer::~Timer() {
  enabled_ = false;
  Update();
}

void Timer::SetInterval(UINT milliseconds) {
  if (AssignIfChanged(interval_, milliseconds)) Update();
}

void Timer::SetEnabled(bool enabled) {
  if (AssignIfChanged(enabled_, enabled)) Update();
}

void Timer::Update() {
  if (id_) {
    ::KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
  }
  if (enabled_ && interval_ > 0) {
    id_ = ::SetTimer(nullptr, 0, interval_, &Timer::TimerProc);
    if (id_) Timers()[id_] = this;
  }
}

void Timer::Tick() {
  if (OnTimer) OnTimer(*this);
}

void CALLBACK Timer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = Timers().find(id);
  if (it == Timers().end()) return;
  try {
    it->second->Tick();
  } catch (...) {
    // A handler's failure must not cross the message dispatch.
  }
}

}  // namespace nalo
