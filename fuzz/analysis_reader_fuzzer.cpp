// libFuzzer target for reading analysis files: the parser with its records, the checksum check
// over the raw bytes, and the advanced data (its CDATA text, and the input itself as a section).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_keys.h"
#include "core/text.h"
#include "crypto/base64.h"
#include "report/analysis_reader.h"

namespace {

using namespace nalo;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckError(const std::wstring& error) {
  Check(!error.empty());
  Check(error.find_first_of(L"\r\n") == std::wstring::npos);
}

bool IsLowerHex(std::string_view text) {
  if (text.size() != 40) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void CheckDecipher(std::string_view section, std::string_view passPhrase) {
  std::vector<TDeviceRecord> records;
  std::wstring error;
  if (!DecipherAdvancedData(section, passPhrase, records, error)) {
    CheckError(error);
    return;
  }
  for (const TDeviceRecord& r : records) {
    Check(r.storedHash.size() == 40);
    Check(IsLowerHex(r.computedHash));
    Check(r.hashOk == (r.storedHash == r.computedHash));
  }
}

// A text the strict decoder accepts is the encoder's output once the blanks are gone.
void CheckBase64(std::string_view text) {
  std::vector<uint8_t> bytes;
  std::wstring error;
  if (!Base64Decode(text, bytes, error)) {
    CheckError(error);
    return;
  }
  std::string squeezed;
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') squeezed += c;
  }
  Check(Base64Encode(bytes.data(), bytes.size()) == squeezed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string passPhrase = WideToUtf8(kDefaultAdvancedDataKey);

  TAnalysisFileContent content;
  std::wstring error;
  if (ReadAnalysisFile(bytes, content, error)) {
    if (content.hasAdvancedData) CheckDecipher(content.advancedDataText, passPhrase);
    for (int i = 0; i < content.summary.Count(); ++i) Check(content.summary.GetItem(i) != nullptr);
  } else {
    CheckError(error);
  }

  TChecksumCheck check;
  if (CheckAnalysisChecksum(bytes, kDefaultChecksumKey, check, error)) {
    Check(IsLowerHex(WideToUtf8(check.computed)));
    Check(check.ok == (check.stored == check.computed));
  } else {
    CheckError(error);
  }

  CheckDecipher(bytes, passPhrase);
  CheckBase64(bytes);
  return 0;
}
