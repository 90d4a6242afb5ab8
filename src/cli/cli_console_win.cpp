/*
 * Writes the console tool's output on Windows. One TStdHandleWriter per standard handle sends
 * UTF-16 to a real console, and UTF-8 with CR LF to a redirected handle, switching to the latter
 * for good once a console write stalls. TWindowsConsole passes every text through DisplayText. It
 * shows a status line on standard error only when that is a console, and blanks the status out
 * before any Out or Err. OutFailed reports the standard output writer's failure flag.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "cli/cli_console.h"
#include "core/display_text.h"
#include "core/text.h"

namespace nalo {
namespace {

// A console gets UTF-16 through WriteConsoleW; a redirected stream gets UTF-8 with CR LF.
class TStdHandleWriter {
 public:
  explicit TStdHandleWriter(DWORD which) : handle_(::GetStdHandle(which)) {
    DWORD mode = 0;
    // A missing handle, or one that GetConsoleMode rejects, is treated as redirected.
    isConsole_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &mode);
  }

  bool IsConsole() const { return isConsole_; }
  HANDLE Handle() const { return handle_; }
  // A write failed or wrote less than it was given.
  bool Failed() const { return failed_; }

  void Write(std::wstring_view text) {
    if (text.empty()) return;
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
      failed_ = true;
      return;
    }
    if (isConsole_) {
      while (!text.empty()) {
        // At most 16384 code units per call; a partial write resumes after what was written.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size(), 16384));
        DWORD written = 0;
        if (!::WriteConsoleW(handle_, text.data(), chunk, &written, nullptr) || written == 0) break;
        text.remove_prefix(written);
      }
      if (text.empty()) return;
      // Not a console after all (some systems answer GetConsoleMode for other handles too).
      isConsole_ = false;
    }
    std::wstring withCrLf;
    withCrLf.reserve(text.size());
    for (wchar_t c : text) {
      // Each LF gets a CR in front for readers of redirected output.
      if (c == L'\n') withCrLf += L'\r';
      withCrLf += c;
    }
    const std::string bytes = WideToUtf8(withCrLf);
    size_t done = 0;
    while (done < bytes.size()) {
      // Chunks of 1 MiB keep each size within a DWORD. A zero-byte write counts as failure, so the
      // loop cannot spin.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
      DWORD written = 0;
      if (!::WriteFile(handle_, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
        failed_ = true;
        return;
      }
      done += written;
    }
  }

 private:
  HANDLE handle_;
  bool isConsole_ = false;
  bool failed_ = false;
};

class TWindowsConsole final : public TCliConsole {
 public:
  void Out(std::wstring_view text) override {
    ClearStatus();
    out_.Write(DisplayText(text));
  }
  void Err(std::wstring_view text) override {
    ClearStatus();
    err_.Write(DisplayText(text));
  }
  bool OutFailed() const override { return out_.Failed(); }
  void Status(std::wstring_view text) override {
    if (!err_.IsConsole()) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    size_t width = 80;
    // Keeps 80 columns when the width cannot be read or is 1 or less, so width - 1 never reaches
    // zero.
    if (::GetConsoleScreenBufferInfo(err_.Handle(), &info) && info.dwSize.X > 1) width = info.dwSize.X;
    std::wstring line = DisplayText(text.substr(0, width - 1), TLineBreaks::kEscape);
    // Escaping can make the text longer than its cut input, so it is cut again to stay short of
    // the last column.
    if (line.size() > width - 1) line.resize(width - 1);
    const size_t shown = line.size();
    // Pads with blanks over the rest of a longer earlier status: 30 shown after 50 adds 20 blanks.
    // The final CR returns the cursor to column 0.
    if (shown < statusLength_) line.append(statusLength_ - shown, L' ');
    err_.Write(L"\r" + line + L"\r");
    statusLength_ = shown;
  }

 private:
  void ClearStatus() {
    if (statusLength_ == 0) return;
    // As many blanks as the status had, then CR, so the next text starts on a clean line.
    err_.Write(L"\r" + std::wstring(statusLength_, L' ') + L"\r");
    statusLength_ = 0;
  }

  TStdHandleWriter out_{STD_OUTPUT_HANDLE};
  TStdHandleWriter err_{STD_ERROR_HANDLE};
  size_t statusLength_ = 0;
};

}  // namespace

std::unique_ptr<TCliConsole> CreateStdConsole() { return std::make_unique<TWindowsConsole>(); }

}  // namespace nalo
