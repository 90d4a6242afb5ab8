#pragma once
// The one exception type of the program, for the few routines that raise by design
// (misuse of a class, a failed system call that the design lets through).
#include <exception>
#include <string>

#include "core/text.h"

namespace nalo {

class NaloError : public std::exception {
 public:
  explicit NaloError(std::wstring message) : message_(std::move(message)), utf8_(WideToUtf8(message_)) {}
  const std::wstring& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::wstring message_;
  std::string utf8_;
};

}  // namespace nalo
