#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/cli_console.h"
#include "core/text.h"

namespace nalo {
namespace {

class TPosixConsole final : public TCliConsole {
 public:
  void Out(std::wstring_view text) override {
    ClearStatus();
    Write(stdout, text);
  }
  void Err(std::wstring_view text) override {
    ClearStatus();
    Write(stderr, text);
  }
  void Status(std::wstring_view text) override {
    if (!errIsTerminal_) return;
    std::fputs("\r\x1b[K", stderr);
    Write(stderr, text.substr(0, 100));
    statusShown_ = !text.empty();
  }

 private:
  static void Write(std::FILE* stream, std::wstring_view text) {
    const std::string bytes = WideToUtf8(std::wstring(text));
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
  }
  void ClearStatus() {
    if (!statusShown_) return;
    std::fputs("\r\x1b[K", stderr);
    statusShown_ = false;
  }

  bool errIsTerminal_ = ::isatty(2) != 0;
  bool statusShown_ = false;
};

}  // namespace

std::unique_ptr<TCliConsole> CreateStdConsole() { return std::make_unique<TPosixConsole>(); }

}  // namespace nalo
