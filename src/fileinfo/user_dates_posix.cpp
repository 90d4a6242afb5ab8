// The user's date conventions without a Windows user locale: the console tool writes and reads
// ISO dates. Windows asks the user locale (user_dates_win.cpp).
#include <chrono>

#include "fileinfo/file_facts.h"

namespace nalo {

ShortDateFormat UserShortDateFormat() { return ShortDateFormat{L"yyyy-MM-dd", L'-'}; }

std::wstring UserShortDateText(const DateParts& date) { return IsoDateText(date); }

int CurrentLocalYear() {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  return static_cast<int>(today.year());
}

}  // namespace nalo
