// The user's date conventions from the Windows user locale. Needs only the system's own
// libraries, so it is part of the portable library's Windows build (see cmake/NaloSources.cmake).
#include <windows.h>

#include "fileinfo/file_facts.h"

namespace nalo {

namespace {

std::wstring LocaleText(LCTYPE type) {
  const int count = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(count), L'\0');
  const int written = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text.data(), count);
  if (written <= 0) return std::wstring();
  text.resize(static_cast<size_t>(written) - 1);
  return text;
}

}  // namespace

ShortDateFormat UserShortDateFormat() {
  ShortDateFormat format;
  format.pattern = LocaleText(LOCALE_SSHORTDATE);
  const std::wstring separator = LocaleText(LOCALE_SDATE);
  if (!separator.empty()) {
    format.separator = separator.front();
  } else {
    // The first character of the pattern that is not a date letter.
    for (wchar_t c : format.pattern) {
      if (c != L'd' && c != L'M' && c != L'y' && c != L'g' && c != L'\'') {
        format.separator = c;
        break;
      }
    }
  }
  return format;
}

std::wstring UserShortDateText(const DateParts& date) {
  if (!IsValidDate(date)) return std::wstring();
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(date.year);
  st.wMonth = static_cast<WORD>(date.month);
  st.wDay = static_cast<WORD>(date.day);
  wchar_t buffer[128];
  const int count = ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 128);
  if (count <= 0) return std::wstring();
  return std::wstring(buffer, static_cast<size_t>(count) - 1);
}

int CurrentLocalYear() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return now.wYear;
}

}  // namespace nalo
