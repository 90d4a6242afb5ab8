#include "platform/thread_handover.h"

#include <exception>

#include "core/error.h"
#include "platform/message_window.h"
#include "platform/private_messages.h"

namespace nalo {

namespace {

constexpr wchar_t kWindowClass[] = L"NaloThreadHandover";

struct HandoverCall {
  const std::function<void()>* call = nullptr;
  bool done = false;
  std::wstring error;
};

// Runs the call; nothing escapes.
void RunCall(HandoverCall& record) {
  try {
    (*record.call)();
    record.done = true;
  } catch (const NaloError& e) {
    record.error = e.Message();
  } catch (const std::exception& e) {
    record.error = Utf8ToWide(e.what());
  } catch (...) {
    record.error = L"Unknown exception";
  }
}

LRESULT CALLBACK HandoverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NALO_HANDOVER && lParam != 0) {
    RunCall(*reinterpret_cast<HandoverCall*>(lParam));
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TThreadHandover::TThreadHandover()
    : ownerThreadId_(::GetCurrentThreadId()), window_(CreateMessageWindow(kWindowClass, &HandoverWndProc)) {}

TThreadHandover::~TThreadHandover() = default;

bool TThreadHandover::Invoke(const std::function<void()>& call, std::wstring* error) {
  if (!call) return false;
  HandoverCall record;
  record.call = &call;
  if (IsOwnerThread()) {
    RunCall(record);
  } else {
    if (!window_) return false;
    // SendMessage returns only after the owner's window procedure has run the call; a
    // window destroyed meanwhile answers 0 at once.
    if (::SendMessageW(window_.get(), WM_NALO_HANDOVER, 0, reinterpret_cast<LPARAM>(&record)) == 0) {
      if (error) *error = L"The owner thread no longer takes calls";
      return false;
    }
  }
  if (!record.done && error) *error = record.error;
  return record.done;
}

bool WaitForThreadPumping(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  for (;;) {
    // Peeking delivers the messages that other threads have sent to this one, also those
    // that arrived before the wait (which would not wake it).
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    const DWORD r = ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;
  }
}

}  // namespace nalo
