// libFuzzer target for the check of a downloaded Data.xml (bytes from the update server ->
// newer, not supported or nothing newer). Nothing is written: the commit gate refuses, so a
// document judged newer shows as one question to the gate.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "update/definition_download.h"

namespace {

using namespace nalo;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string body(reinterpret_cast<const char*>(bytes), size);
  int asked = 0;
  std::wstring message;
  const bool saved = DownloadDefinition(
      L"/nonexistent/Data.def", TVersion{2, 0, 0, 5}, false, message,
      [&body](bool) { return TRequestOutcome{true, body, L""}; },
      [&asked] {
        ++asked;
        return false;
      });
  Check(!saved);
  Check(asked <= 1);
  Check(message.empty() || message == FormatUpdateText(kUpdateNotSupportedFormat, L"Data.def"));
  Check(asked == 0 || message.empty());
  return 0;
}
