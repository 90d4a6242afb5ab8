#pragma once
// The owner thread's message loop for tests that wait for a worker handing calls over.
#include <windows.h>

namespace nalo::test {

// Dispatches messages until done becomes true; false when timeoutMs passed first.
inline bool PumpMessagesUntil(const bool& done, ULONGLONG timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  MSG msg;
  while (!done) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    if (done) break;
    if (::GetTickCount64() > deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
  }
  return true;
}

}  // namespace nalo::test
