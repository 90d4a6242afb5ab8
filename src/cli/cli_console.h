#pragma once
// Where the console tool writes. Texts are whole lines or parts of them; the console turns
// them into what the terminal or the redirected stream expects (UTF-8 when redirected).
// Every text passes DisplayText (core/display_text.h) on its way out, so no control character
// from a file, a definition or the command line reaches the terminal raw.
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
  // Some text for standard output could not be written (a full disk, a closed pipe): the
  // report is incomplete and the command must fail.
  virtual bool OutFailed() const { return false; }
};

// Standard output and standard error of this process.
std::unique_ptr<TCliConsole> CreateStdConsole();

}  // namespace nalo
