#pragma once
// Where the console tool writes. Texts are whole lines or parts of them; the console turns
// them into what the terminal or the redirected stream expects (UTF-8 when redirected).
#include <memory>
#include <string_view>

namespace nalo {

class TCliConsole {
 public:
  virtual ~TCliConsole() = default;
  virtual void Out(std::wstring_view text) = 0;
  virtual void Err(std::wstring_view text) = 0;
  // A passing progress text that the next one overwrites; only where standard error is a
  // terminal, ignored elsewhere. An empty text clears it.
  virtual void Status(std::wstring_view text) = 0;
};

// Standard output and standard error of this process.
std::unique_ptr<TCliConsole> CreateStdConsole();

}  // namespace nalo
