/*
 * Writes the console tool's output on POSIX systems as UTF-8 through stdio, after passing each
 * text through DisplayText. A status line appears only when standard error is a terminal. Out and
 * Err erase the status before writing, so statusShown_ ties all three together. A failed write to
 * standard output is remembered for OutFailed.
 */
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "cli/cli_console.h"
#include "core/display_text.h"
#include "core/text.h"

namespace nalo {
namespace {

class TPosixConsole final : public TCliConsole {
 public:
  TPosixConsole() {
    // A reader that went away must give a write error the command can report, not end the
    // process silently.
    std::signal(SIGPIPE, SIG_IGN);
  }

  void Out(std::wstring_view text) override {
    ClearStatus();
    if (!Write(stdout, DisplayText(text))) outFailed_ = true;
  }
  void Err(std::wstring_view text) override {
    ClearStatus();
    (void)Write(stderr, DisplayText(text));
  }
  void Status(std::wstring_view text) override {
    if (!errIsTerminal_) return;
    std::fputs("\r\x1b[K", stderr);
    (void)Write(stderr, DisplayText(text.substr(0, 100), TLineBreaks::kEscape));
    statusShown_ = !text.empty();
  }
  bool OutFailed() const override { return outFailed_; }

 private:
  [[nodiscard]] static bool Write(std::FILE* stream, std::wstring_view text) {
    const std::string bytes = WideToUtf8(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // Flushed on each write so a full disk or closed pipe shows up now rather than at exit.
    return std::fflush(stream) == 0 && written;
  }
  void ClearStatus() {
    if (!statusShown_) return;
    std::fputs("\r\x1b[K", stderr);
    statusShown_ = false;
  }

  bool errIsTerminal_ = ::isatty(2) != 0;
  bool statusShown_ = false;
  bool outFailed_ = false;
};

}  // namespace

std::unique_ptr<TCliConsole> CreateStdConsole() { return std::make_unique<TPosixConsole>(); }

}  // namespace nalo
