/*
 * Registers a window class with the given procedure, then creates one message-only window of it
 * and returns it as a UniqueWindow, empty when either step fails.
 */
#include "platform/message_window.h"

namespace nalo {

UniqueWindow CreateMessageWindow(const wchar_t* className, WNDPROC procedure) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  // Registered once per process; later calls find it there.
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return {};
  // HWND_MESSAGE as the parent is what makes the window message-only.
  return UniqueWindow(::CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
}

}  // namespace nalo
