/*
 * Drives the wizard program in another process through Win32 window messages. Start launches the
 * executable and polls the top-level windows until a visible one of that process with the expected
 * class and caption appears. That handle then roots every page and control lookup, so Start must
 * succeed first. Helpers list all descendants, match them by class and by text with ampersands
 * dropped, and read texts through timed cross-process messages, so each query sees the program's
 * current state. Buttons and boxes are worked by sending their parent the notification a click
 * would give, waits are polling loops, and free functions reset the program's registry settings.
 */
#include "wizard_remote_win.h"

#include "app/message_dialog.h"
#include "platform/gdi_scope.h"

#include <algorithm>
#include <cstdint>

namespace nalo::test {

namespace {

// Window class of the program's own windows; the main window and the page panels are both matched
// against it with exact case.
constexpr wchar_t kOwnClass[] = L"NaloWinControl";
constexpr wchar_t kCaption[] = L"NALO System Information";
// Key below HKEY_CURRENT_USER that RemoveProgramSettings deletes and ResetProgramSettings
// rebuilds.
constexpr wchar_t kRoot[] = L"Software\\Nalowerk\\NALO-ZerArez\\2.0";

std::wstring ClassName(HWND window) {
  // The buffer starts zeroed, so a failed GetClassNameW yields an empty name that matches no
  // class.
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT crosses processes for every window class; a memo may hold any length.
  DWORD_PTR length = 0;
  // A call that fails or takes over ten seconds, as against a hung window, gives an empty text
  // instead of blocking the test.
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 10000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_BLOCK, 10000,
                        &copied);
  // Trimming to the smaller of the copied count and the measured length drops the spare null; if
  // the second call fails, copied stays zero and the result is empty.
  text.resize(std::min<size_t>(copied, length));
  return text;
}

// Drops each '&' that has a following character and keeps that character as it is: "&Next >"
// becomes "Next >", "a&&b" becomes "a&b", and a trailing '&' stays.
std::wstring WithoutAmpersands(const std::wstring& text) {
  std::wstring result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    result += text[i];
  }
  return result;
}

BOOL CALLBACK AddWindow(HWND child, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
  return TRUE;
}

// EnumChildWindows also visits the children's children, so the list holds the whole subtree, and
// the searches below return the first match in that order.
std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> list;
  ::EnumChildWindows(parent, &AddWindow, reinterpret_cast<LPARAM>(&list));
  return list;
}

// found stays null until a window passes every filter.
struct TopSearch {
  DWORD processId;
  const wchar_t* className;
  const wchar_t* caption;  // any when null
  HWND found;
};

BOOL CALLBACK MatchTopWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<TopSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  // Only visible windows of the started process with exactly this class qualify; TRUE moves on to
  // the next top-level window.
  if (pid != s->processId || !::IsWindowVisible(window) || ClassName(window) != s->className) return TRUE;
  if (s->caption && WindowText(window) != s->caption) return TRUE;
  // The first match is kept, and FALSE stops EnumWindows there.
  s->found = window;
  return FALSE;
}

}  // namespace

// Listed in page order; ActivePage reports a page only when a panel's text equals one of these
// exactly.
const wchar_t* const kPageCaptions[7] = {L"0. EULA",           L"1. Welcome",  L"2. Select Features",
                                         L"3. Select Drives",  L"4. System Analysis",
                                         L"5. Summary",        L"6. Finished"};

RemoteWizard::~RemoteWizard() {
  // A program still running is killed with exit code 1 and awaited up to ten seconds, so no window
  // of it stays behind for the next test.
  if (Running()) {
    ::TerminateProcess(process_.get(), 1);
    ::WaitForSingleObject(process_.get(), 10000);
  }
}

bool RemoteWizard::Start(const std::wstring& exePath, std::wstring& problem) {
  // Quoting keeps a path with spaces as one argument; CreateProcessW may write into the buffer, so
  // it gets the string's non-const data.
  std::wstring commandLine = L"\"" + exePath + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    problem = L"cannot start " + exePath + L", error " + std::to_wstring(::GetLastError());
    return false;
  }
  process_.reset(info.hProcess);
  // Wrapping the thread handle closes it when Start returns; only the process handle is kept.
  UniqueHandle thread(info.hThread);
  processId_ = info.dwProcessId;
  // Polls every 50 ms for up to 60 seconds, at most 1200 tries, and gives up early once the
  // process has exited.
  for (int waited = 0; waited < 60000 && !window_; waited += 50) {
    TopSearch search{processId_, kOwnClass, kCaption, nullptr};
    ::EnumWindows(&MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    window_ = search.found;
    if (!window_) {
      if (!Running()) break;
      ::Sleep(50);
    }
  }
  // problem is written only on failure; on success it keeps what the caller passed in.
  if (!window_) problem = L"the program's window did not appear";
  return window_ != nullptr;
}

bool RemoteWizard::Running() const {
  // False before a successful Start and after the process ended, since a zero-timeout wait times
  // out only while it runs.
  return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

int RemoteWizard::WaitForExit(DWORD timeoutMs) {
  // -1 covers both a Start that never succeeded and a wait that ran out.
  if (!process_ || ::WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(process_.get(), &code);
  return static_cast<int>(code);
}

std::wstring RemoteWizard::ActivePage() const {
  for (HWND child : Descendants(window_)) {
    if (!::IsWindowVisible(child) || ClassName(child) != kOwnClass) continue;
    const std::wstring text = WindowText(child);
    for (const wchar_t* caption : kPageCaptions) {
      if (text == caption) return text;
    }
  }
  return {};
}

bool RemoteWizard::WaitForPage(const std::wstring& caption, DWORD timeoutMs) const {
  // Time is counted in 50 ms sleeps, not by clock, so each ActivePage scan lengthens the real
  // wait; a timeout of 0 still checks once.
  for (DWORD waited = 0; waited <= timeoutMs; waited += 50) {
    if (ActivePage() == caption) return true;
    ::Sleep(50);
  }
  return false;
}

HWND RemoteWizard::Find(const std::wstring& className, const std::wstring& text, HWND under) const {
  for (HWND child : Descendants(under ? under : window_)) {
    if (!::IsWindowVisible(child)) continue;
    // An empty className matches any class; otherwise the class compares case-insensitively, so
    // "button" finds "Button".
    if (!className.empty() && _wcsicmp(ClassName(child).c_str(), className.c_str()) != 0) continue;
    // Both sides lose their ampersands, so "Next" finds a button labelled "&Next".
    if (WithoutAmpersands(WindowText(child)) == WithoutAmpersands(text)) return child;
  }
  return nullptr;
}

HWND RemoteWizard::FindOnPage(const std::wstring& className, int n) const {
  const HWND page = Find(kOwnClass, ActivePage());
  if (!page) return nullptr;
  for (HWND child : Descendants(page)) {
    if (!::IsWindowVisible(child) || _wcsicmp(ClassName(child).c_str(), className.c_str()) != 0) continue;
    // n counts down on each match: n = 2 returns the third visible control of that class, and a
    // negative n matches none.
    if (n-- == 0) return child;
  }
  return nullptr;
}

bool RemoteWizard::PressButton(const std::wstring& caption) const {
  const HWND button = Find(L"Button", caption);
  // A disabled button is refused, as a user could not click it either; the notification is sent,
  // so the call returns only after the program has handled it.
  if (!button || !::IsWindowEnabled(button)) return false;
  ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  return true;
}

bool RemoteWizard::PostPressButton(const std::wstring& caption) const {
  const HWND button = Find(L"Button", caption);
  if (!button || !::IsWindowEnabled(button)) return false;
  // Posting returns at once, so a handler that opens a modal window cannot block the test; the
  // result says only whether the message was queued.
  return ::PostMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != FALSE;
}

HWND RemoteWizard::WaitForDialog(DWORD timeoutMs) const {
  for (DWORD waited = 0; waited <= timeoutMs; waited += 50) {
    for (const wchar_t* className : {L"#32770", kMessageDialogClassName}) {
      TopSearch search{processId_, className, nullptr, nullptr};
      ::EnumWindows(&MatchTopWindow, reinterpret_cast<LPARAM>(&search));
      if (search.found) {
        ::Sleep(100);  // let it finish laying out its controls
        return search.found;
      }
    }
    ::Sleep(50);
  }
  return nullptr;
}

std::wstring RemoteWizard::DialogText(HWND dialog) const {
  std::wstring text;
  // Hidden and empty children contribute too, so each adds a line break even without text.
  for (HWND child : Descendants(dialog)) text += WindowText(child) + L"\n";
  return text;
}

bool RemoteWizard::PressDialogButton(HWND dialog, const std::wstring& caption) const {
  for (HWND child : Descendants(dialog)) {
    if (_wcsicmp(ClassName(child).c_str(), L"Button") != 0) continue;
    // Only the child's text loses its ampersands, so caption must be given without them;
    // visibility and enabled state are not checked.
    if (WithoutAmpersands(WindowText(child)) != caption) continue;
    ::PostMessageW(::GetParent(child), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(child), BN_CLICKED),
                   reinterpret_cast<LPARAM>(child));
    return true;
  }
  return false;
}

bool RemoteWizard::ButtonEnabled(const std::wstring& caption) const {
  const HWND button = Find(L"Button", caption);
  return button && ::IsWindowEnabled(button);
}

// Find skips hidden windows, so a button counts as visible exactly when it is found, enabled or
// not.
bool RemoteWizard::ButtonVisible(const std::wstring& caption) const { return Find(L"Button", caption) != nullptr; }

// The state is set before the click notification so the program's handler already reads the new
// state.
void RemoteWizard::SetCheck(HWND box, bool checked) const {
  ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(box), BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

// An indeterminate state reads as unchecked.
bool RemoteWizard::Checked(HWND box) const { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RemoteWizard::ClickListCheck(HWND list, int index) const {
  RECT item{};
  const int height = static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  const int top = static_cast<int>(::SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  // The click's y is the item's row offset plus half a row: with height 16, top index 2 and index
  // 5 it lands at x 4, y 56.
  item.top = (index - top) * height;
  const LPARAM at = MAKELPARAM(4, item.top + height / 2);
  ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(list, WM_LBUTTONUP, 0, at);
}

bool RemoteWizard::ListChecked(HWND list, int index) const {
  // Only item data exactly 1 reads as checked.
  return ::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == 1;
}

int RemoteWizard::ListCount(HWND list) const { return static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0)); }

std::wstring RemoteWizard::ListText(HWND list, int index) const {
  wchar_t text[1024] = {};
  const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // Empty, failed and over-long items give an empty text; the bound keeps LB_GETTEXT, which writes
  // the text and a null, inside the buffer.
  if (length <= 0 || length >= 1024) return {};
  ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring RemoteWizard::Text(HWND window) const { return WindowText(window); }

void RemoteWizard::SetText(HWND window, const std::wstring& text) const {
  ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool RemoteWizard::WaitForText(HWND window, const std::wstring& part, DWORD timeoutMs) const {
  for (DWORD waited = 0; waited <= timeoutMs; waited += 100) {
    if (WindowText(window).find(part) != std::wstring::npos) return true;
    ::Sleep(100);
  }
  return false;
}

bool RemoteWizard::SaveScreenshotOf(HWND window, const std::wstring& bmpPath) {
  RECT r{};
  // The rectangle and the copy both use screen coordinates, so anything covering the window is
  // captured too.
  if (!::GetWindowRect(window, &r)) return false;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  const WindowDc screen(nullptr);
  UniqueDc memory(::CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  UniqueGdiObject bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return false;
  {
    SelectedObject selected(memory.get(), bitmap.get());
    // GdiFlush makes the finished copy visible through bits before they are written out.
    if (!::BitBlt(memory.get(), 0, 0, width, height, screen.get(), r.left, r.top, SRCCOPY)) return false;
    ::GdiFlush();
  }
  // Rows are padded to four bytes: a width of 101 gives 303 bytes, rounded up to 304.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  // 24-bit pixels need no colour table, so pixel data starts right after the two headers.
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + imageBytes;
  UniqueFileHandle out(
      ::CreateFileW(bmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  DWORD written = 0;
  // The first failed write ends the chain with false.
  return ::WriteFile(out.get(), &file, sizeof(file), &written, nullptr) &&
         ::WriteFile(out.get(), &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr) &&
         ::WriteFile(out.get(), bits, imageBytes, &written, nullptr);
}

// Only a path starting with '/' gets the Z: drive; each byte becomes one wide character and each
// slash a backslash, so /tmp/a.exe becomes Z:\tmp\a.exe.
std::wstring WinePathOf(const char* linuxPath) {
  std::string path = linuxPath;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::wstring wide(path.begin(), path.end());
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

// Return codes are ignored, so a call with no stored settings simply has no effect.
void RemoveProgramSettings() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kRoot);
}

void ResetProgramSettings(bool licenceAccepted, bool autoUpdates) {
  // Starting from empty settings keeps values of an earlier test from carrying over.
  RemoveProgramSettings();
  UniqueHkey general;
  const std::wstring generalKey = std::wstring(kRoot) + L"\\General";
  // If the key cannot be created, the value is silently skipped.
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, generalKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, general.put(),
                        nullptr) == ERROR_SUCCESS) {
    // Written in both cases, as 0 unless autoUpdates is set.
    const DWORD on = autoUpdates ? 1 : 0;
    ::RegSetValueExW(general.get(), L"DefinitionAutoUpdates", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on),
                     sizeof(on));
  }
  // Without acceptance no EULAAccepted value exists after the reset.
  if (licenceAccepted) {
    UniqueHkey root;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRoot, 0, nullptr, 0, KEY_SET_VALUE, nullptr, root.put(), nullptr) ==
        ERROR_SUCCESS) {
      const DWORD one = 1;
      ::RegSetValueExW(root.get(), L"EULAAccepted", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
    }
  }
}

}  // namespace nalo::test
