#pragma once
// Test helpers for modal windows: a watcher thread finds the window that a call on the test
// thread shows, notes what it holds and presses one of its buttons.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nalo::test {

struct ChildInfo {
  HWND window = nullptr;
  std::wstring className;
  std::wstring text;
  int id = 0;
  LONG_PTR style = 0;
  RECT rect{};  // screen coordinates
  HICON icon = nullptr;  // what a static icon control shows
};

inline std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

inline std::wstring TextOf(HWND window) {
  // WM_GETTEXT works across threads and processes for the system's controls.
  wchar_t text[1024] = {};
  ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000, nullptr);
  return text;
}

// Without the mnemonic ampersands ("&Yes" -> "Yes").
inline std::wstring StripAmpersands(const std::wstring& text) {
  std::wstring result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    result += text[i];
  }
  return result;
}

inline BOOL CALLBACK AddChildInfo(HWND child, LPARAM param) {
  ChildInfo info;
  info.window = child;
  info.className = ClassOf(child);
  info.text = TextOf(child);
  info.id = ::GetDlgCtrlID(child);
  info.style = ::GetWindowLongPtrW(child, GWL_STYLE);
  ::GetWindowRect(child, &info.rect);
  if (_wcsicmp(info.className.c_str(), L"Static") == 0 && (info.style & SS_TYPEMASK) == SS_ICON) {
    info.icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
  }
  reinterpret_cast<std::vector<ChildInfo>*>(param)->push_back(info);
  return TRUE;
}

// All descendants of a window, in the order EnumChildWindows gives.
inline std::vector<ChildInfo> ChildrenOf(HWND parent) {
  std::vector<ChildInfo> children;
  ::EnumChildWindows(parent, &AddChildInfo, reinterpret_cast<LPARAM>(&children));
  return children;
}

// Push buttons (not group boxes, check or radio boxes) among the children, by their
// position from left to right.
inline std::vector<ChildInfo> PushButtonsOf(const std::vector<ChildInfo>& children) {
  std::vector<ChildInfo> buttons;
  for (const ChildInfo& c : children) {
    const LONG_PTR type = c.style & BS_TYPEMASK;
    if (_wcsicmp(c.className.c_str(), L"Button") == 0 && (c.style & WS_VISIBLE) &&
        (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
      buttons.push_back(c);
    }
  }
  std::sort(buttons.begin(), buttons.end(),
            [](const ChildInfo& a, const ChildInfo& b) { return a.rect.left < b.rect.left; });
  return buttons;
}

inline bool AnyChildShows(const std::vector<ChildInfo>& children, const std::wstring& text) {
  for (const ChildInfo& c : children) {
    if (c.text.find(text) != std::wstring::npos) return true;
  }
  return false;
}

struct WindowSearch {
  DWORD processId;
  const wchar_t* className;
  const wchar_t* caption;
  HWND found;
};

inline BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != s->processId || !::IsWindowVisible(window)) return TRUE;
  if (s->className && ClassOf(window) != s->className) return TRUE;
  if (s->caption && TextOf(window) != s->caption) return TRUE;
  s->found = window;
  return FALSE;
}

// A visible top-level window of the process (this one by default) with the class (any when
// null) and caption, or nullptr. Other test programs running at the same time show windows
// of the same captions: FindWindow would see theirs.
inline HWND FindVisibleWindow(const wchar_t* className, const wchar_t* caption,
                              DWORD processId = ::GetCurrentProcessId()) {
  WindowSearch search{processId, className, caption, nullptr};
  ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// FindVisibleWindow, waiting for the window up to about timeoutMs. nullptr when none came.
inline HWND WaitForWindow(const wchar_t* className, const wchar_t* caption, DWORD timeoutMs = 30000,
                          DWORD processId = ::GetCurrentProcessId()) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
    if (const HWND found = FindVisibleWindow(className, caption, processId)) return found;
    ::Sleep(20);
  }
  return nullptr;
}

// Presses a push button: the notification a click sends to its parent, handled before this
// returns. (BM_CLICK from another thread waits about two seconds in Wine.)
inline void Press(const ChildInfo& button) {
  ::SendMessageW(::GetParent(button.window), WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button.window));
}

// What the watcher saw of a modal window.
struct SeenWindow {
  HWND window = nullptr;
  std::wstring className;
  std::wstring caption;
  RECT rect{};
  std::vector<ChildInfo> children;
  bool stuck = false;  // act did not close it; the watcher had to
};

// Ends a modal window that its test could not close, so that a failing test does not hang:
// WM_CLOSE first, then each of its buttons.
inline void ForceClose(HWND window) {
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  for (int i = 0; i < 100 && ::IsWindow(window); ++i) ::Sleep(20);
  for (const ChildInfo& b : PushButtonsOf(ChildrenOf(window))) {
    if (!::IsWindow(window)) break;
    Press(b);
  }
}

inline BOOL CALLBACK ForceCloseWindow(HWND window, LPARAM) {
  if (::IsWindowVisible(window)) ForceClose(window);
  return TRUE;
}

// Runs show() on this thread while a watcher waits for the window of the class and caption,
// notes it into seen and hands it to act (which must close it). If no window comes, act is
// not called.
template <typename Show>
auto WatchModal(const wchar_t* className, const wchar_t* caption, SeenWindow& seen,
                const std::function<void(const SeenWindow&)>& act, Show show) {
  const DWORD ownerThread = ::GetCurrentThreadId();
  std::atomic<bool> shown{false};
  std::thread watcher([&] {
    const HWND window = WaitForWindow(className, caption);
    if (window) {
      ::Sleep(50);  // let the dialog finish laying out its controls
      seen.window = window;
      seen.className = ClassOf(window);
      seen.caption = TextOf(window);
      ::GetWindowRect(window, &seen.rect);
      seen.children = ChildrenOf(window);
      act(seen);
      for (int i = 0; i < 500 && !shown; ++i) ::Sleep(20);
      seen.stuck = !shown;
    }
    // The expected window never showed or act did not close it (a failing test): close
    // whatever the owner thread has open until show() returns, so the test fails instead of
    // hanging. A task dialog without a cancel button ignores WM_CLOSE; its buttons end it.
    while (!shown) {
      ::EnumThreadWindows(ownerThread, &ForceCloseWindow, 0);
      ::Sleep(200);
    }
  });
  auto result = show();
  shown = true;
  watcher.join();
  return result;
}

}  // namespace nalo::test
