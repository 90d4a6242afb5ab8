#include "platform_logic/analysis_file_name.h"

#include <cwchar>

namespace nalo {

std::wstring FormatAnalysisFileName(const std::wstring& folder, const LocalDateTime& t) {
  if (folder.empty()) return {};
  std::wstring name = folder;
  if (name.back() != L'\\' && name.back() != L'/') name += L'\\';
  wchar_t stamp[96];
  // Out-of-range fields still print (wider); the buffer holds six full int values.
  std::swprintf(stamp, sizeof(stamp) / sizeof(stamp[0]), L"%04d-%02d-%02d %02d-%02d-%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second);
  name += L"Analysis ";
  name += stamp;
  name += L"Z.xml";
  return name;
}

}  // namespace nalo
