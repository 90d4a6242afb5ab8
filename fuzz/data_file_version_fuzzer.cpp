// libFuzzer target for the data-file version readers (INI and XML content) and the date-text
// parsers. The INI reader must agree with the data-file reader where the INI key parses.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text.h"
#include "fileinfo/file_facts.h"

namespace {

using namespace nalo;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  VersionNumbers numbers{-7, -7, -7, -7};
  const bool found = ReadDataFileVersionBytes(L"fuzz.bin", bytes, numbers);
  Check(found || numbers.main == -7);
  VersionNumbers other;
  Check(!ReadDataFileVersionBytes(L"fuzz.txt", bytes, other));

  std::wstring value;
  if (ReadIniText(bytes, L"Info", L"Version", value)) {
    int32_t a = 0, b = 0, r = 0, d = 0;
    if (ParseVersionNumbers(value, a, b, r, d)) {
      Check(found && numbers.main == a && numbers.sub == b && numbers.revision == r && numbers.build == d);
    }
  }

  const std::wstring text = Utf8ToWide(bytes.substr(0, 64));
  const ShortDateFormat formats[] = {{L"M/d/yyyy", L'/'}, {L"dd.MM.yyyy", L'.'}, {L"yyyy-MM-dd", L'-'}};
  for (const ShortDateFormat& format : formats) {
    DateParts date;
    if (ParseShortDate(text, format, 2026, date)) Check(IsValidDate(date));
    std::wstring iso;
    if (NormalizeDateTextWith(text, format, 2026, iso)) {
      DateParts back;
      Check(ParseShortDate(iso, ShortDateFormat{L"yyyy-MM-dd", L'-'}, 2026, back) && IsoDateText(back) == iso);
    }
  }
  (void)IsoDateToLocalText(text);
  return 0;
}
