/*
 * Supplies the Windows pieces that FileDate receives through FileDateServices. One is the current
 * time-zone bias from GetTimeZoneInformation. The other is the user-locale short date followed by
 * the time, with the ISO form as the fallback when either Windows formatter fails.
 */
#include "definitions/file_date_win.h"

#include <windows.h>

namespace nalo {

std::optional<int32_t> SystemTimeZoneBias() {
  TIME_ZONE_INFORMATION zone{};
  switch (::GetTimeZoneInformation(&zone)) {
    // While daylight saving is in force the two biases add: Bias -60 with DaylightBias -60 gives
    // -120 minutes.
    case TIME_ZONE_ID_DAYLIGHT: return static_cast<int32_t>(zone.Bias + zone.DaylightBias);
    case TIME_ZONE_ID_STANDARD:
    case TIME_ZONE_ID_UNKNOWN: return static_cast<int32_t>(zone.Bias);
    // Any other return, the failure value included, leaves the zone unknown.
    default: return std::nullopt;
  }
}

std::wstring FormatLocaleDateTime(const CivilDateTime& time) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(time.year);
  st.wMonth = static_cast<WORD>(time.month);
  st.wDay = static_cast<WORD>(time.day);
  st.wHour = static_cast<WORD>(time.hour);
  st.wMinute = static_cast<WORD>(time.minute);
  st.wSecond = static_cast<WORD>(time.second);
  st.wMilliseconds = static_cast<WORD>(time.millisecond);
  wchar_t date[128] = {};
  wchar_t clock[128] = {};
  if (::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128) == 0 ||
      ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, clock, 128) == 0) {
    return FormatIsoDateTime(time);
  }
  return std::wstring(date) + L" " + clock;
}

FileDateServices WindowsFileDateServices() { return FileDateServices{&SystemTimeZoneBias, &FormatLocaleDateTime}; }

}  // namespace nalo
