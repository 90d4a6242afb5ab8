#pragma once
// The definition file's FileDate: an XML Schema date-time shown as local date-and-time
// text. The time-zone bias and the text formatter are injected, so the conversion itself
// is portable; file_date_win.h supplies the system's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nalo {

struct CivilDateTime {
  int32_t year = 1;
  int32_t month = 1;   // 1..12
  int32_t day = 1;     // 1..31
  int32_t hour = 0;    // 0..23
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;

  friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

struct FileDateServices {
  // Minutes to subtract from UTC to get local time (Windows' sense: UTC = local + bias),
  // daylight bias included while daylight saving time is in force; nullopt when the zone
  // cannot be determined (the time stays UTC).
  std::function<std::optional<int32_t>()> timeZoneBias;
  // The locale's date-and-time text of a local time.
  std::function<std::wstring(const CivilDateTime&)> formatDateTime;
};

// Bias unknown (UTC stays) and "yyyy-mm-dd hh:nn:ss": for tools and tests off Windows.
FileDateServices PortableFileDateServices();
std::wstring FormatIsoDateTime(const CivilDateTime& time);

// "[-]yyyy-mm-ddThh:mm:ss[.fff...][Z|(+|-)hh:mm]" converted to UTC (no zone: taken as UTC).
// Years 1..9999 only; 24:00:00 is the next day's midnight. False for anything else.
[[nodiscard]] bool ParseXmlDateTimeUtc(std::wstring_view text, CivilDateTime& utc);
// Adds (or, negative, subtracts) minutes across day, month and year borders.
CivilDateTime AddMinutes(const CivilDateTime& time, int64_t minutes);
// UTC -> local (minus the bias) -> formatted text; empty when the text is no date-time or
// the result leaves years 1..9999.
std::wstring FileDateToDisplayText(std::wstring_view xmlDateTime, const FileDateServices& services);

}  // namespace nalo
