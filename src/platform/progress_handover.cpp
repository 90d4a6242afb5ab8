#include "platform/progress_handover.h"

#include "platform/message_window.h"
#include "platform/private_messages.h"

namespace nalo {

namespace {

constexpr wchar_t kWindowClass[] = L"NaloProgressHandover";
constexpr UINT_PTR kIntervalTimer = 1;

}  // namespace

LRESULT CALLBACK TProgressHandover::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NALO_PROGRESS || (message == WM_TIMER && wParam == kIntervalTimer)) {
    auto* self = reinterpret_cast<TProgressHandover*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    try {
      if (self) self->OnWake();
    } catch (...) {
      // Nothing crosses the window procedure; the display just misses that text.
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

TProgressHandover::TProgressHandover(TShow show, DWORD minIntervalMs)
    : show_(std::move(show)),
      minIntervalMs_(minIntervalMs),
      window_(CreateMessageWindow(kWindowClass, &TProgressHandover::WndProc)) {
  if (window_) ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TProgressHandover::~TProgressHandover() {
  // Wake-ups still queued go with the window; none reaches the object after this.
  if (window_) ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

void TProgressHandover::Post(std::wstring_view text) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    latest_.assign(text);  // reuses the buffer: no allocation per text on the worker
    pending_ = true;
    wake = !wakePosted_ && window_;
    if (wake) wakePosted_ = true;
  }
  if (wake && !::PostMessageW(window_.get(), WM_NALO_PROGRESS, 0, 0)) {
    std::lock_guard<std::mutex> hold(lock_);
    wakePosted_ = false;  // a full queue: the next text tries again
  }
}

bool TProgressHandover::Pending() const {
  std::lock_guard<std::mutex> hold(lock_);
  return pending_;
}

bool TProgressHandover::Flush() {
  std::wstring text;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!pending_) return false;
    // The owner takes the buffer: show may run long, or re-enter through a nested loop.
    text.swap(latest_);
    pending_ = false;
  }
  lastShown_ = ::GetTickCount64();
  if (show_) show_(text);
  return true;
}

void TProgressHandover::OnWake() {
  const ULONGLONG now = ::GetTickCount64();
  if (lastShown_ != 0 && now - lastShown_ < minIntervalMs_) {
    // Too soon after the last text: the timer wakes us once the interval is over, and the
    // worker posts nothing more meanwhile (wakePosted_ stays set).
    ::SetTimer(window_.get(), kIntervalTimer, static_cast<UINT>(minIntervalMs_ - (now - lastShown_)), nullptr);
    return;
  }
  ::KillTimer(window_.get(), kIntervalTimer);
  {
    std::lock_guard<std::mutex> hold(lock_);
    wakePosted_ = false;
  }
  Flush();
}

}  // namespace nalo
