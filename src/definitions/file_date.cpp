/*
 * Converts an XML Schema date-time into UTC and then into display text. ParseXmlDateTimeUtc reads
 * fixed-width fields through Cursor, checks their ranges and shifts by the zone offset with
 * AddMinutes. AddMinutes converts the date to a day count, works in whole minutes and converts
 * back, carrying seconds and milliseconds unchanged. FileDateToDisplayText then applies the
 * injected bias the same way and passes the result to the injected formatter, or to
 * FormatIsoDateTime when none is given.
 */
#include "definitions/file_date.h"

#include <cstdio>

namespace nalo {

namespace {

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month must be 1..12 because it indexes the table directly; 2000 gets 29 February but 1900 does
  // not.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March so the leap day falls at the end; 1970-01-01 gives era 4, yoe 369, doy
  // 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  // Floors the division for negative day counts, which plain truncation would round toward zero.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

class Cursor {
 public:
  explicit Cursor(std::wstring_view text) : text_(text) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  wchar_t Peek() const { return AtEnd() ? L'\0' : text_[pos_]; }
  bool Take(wchar_t c) {
    // The AtEnd test stops Take(L'\0') from matching the '\0' that Peek reports past the end.
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` digits.
  bool Digits(int count, int64_t& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (AtEnd() || text_[pos_] < L'0' || text_[pos_] > L'9') return false;
      value = value * 10 + (text_[pos_++] - L'0');
    }
    return true;
  }

 private:
  std::wstring_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::wstring FormatIsoDateTime(const CivilDateTime& t) {
  wchar_t buffer[64];
  std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), L"%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(t.year),
                static_cast<int>(t.month), static_cast<int>(t.day), static_cast<int>(t.hour),
                static_cast<int>(t.minute), static_cast<int>(t.second));
  return buffer;
}

FileDateServices PortableFileDateServices() {
  return FileDateServices{[]() -> std::optional<int32_t> { return std::nullopt; }, &FormatIsoDateTime};
}

CivilDateTime AddMinutes(const CivilDateTime& time, int64_t minutes) {
  const int64_t totalMinutes =
      (DaysFromCivil(time.year, time.month, time.day) * 24 + time.hour) * 60 + time.minute + minutes;
  // Division truncates toward zero, so a negative remainder is moved into the previous day; -1
  // minute gives days -1 and minute 1439, which is 1969-12-31 23:59.
  int64_t days = totalMinutes / 1440;
  int64_t minuteOfDay = totalMinutes % 1440;
  if (minuteOfDay < 0) {
    minuteOfDay += 1440;
    --days;
  }
  // Copying the input keeps second and millisecond, which the minute arithmetic does not touch.
  CivilDateTime out = time;
  int64_t year = 0;
  CivilFromDays(days, year, out.month, out.day);
  out.year = static_cast<int32_t>(year);
  out.hour = static_cast<int32_t>(minuteOfDay / 60);
  out.minute = static_cast<int32_t>(minuteOfDay % 60);
  return out;
}

bool ParseXmlDateTimeUtc(std::wstring_view text, CivilDateTime& utc) {
  Cursor c(text);
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
  int fractionDigits = 0;
  // Years outside 1..9999 (negative, five digits) are out of range anyway.
  if (!c.Digits(4, year)) return false;
  if (!c.Take(L'-') || !c.Digits(2, month) || !c.Take(L'-') || !c.Digits(2, day) || !c.Take(L'T')) return false;
  if (!c.Digits(2, hour) || !c.Take(L':') || !c.Digits(2, minute) || !c.Take(L':') || !c.Digits(2, second)) return false;
  if (c.Take(L'.')) {
    // Only milliseconds matter; the digits after them are checked and dropped.
    int64_t digit = 0;
    while (!c.AtEnd() && c.Peek() >= L'0' && c.Peek() <= L'9') {
      (void)c.Digits(1, digit);
      // Keeps at most three digits and pads short fractions: ".5" becomes 500 and ".12345" becomes
      // 123.
      if (fractionDigits < 3) fraction = fraction * 10 + digit;
      ++fractionDigits;
    }
    if (fractionDigits == 0) return false;
    for (int i = fractionDigits; i < 3; ++i) fraction *= 10;
  }
  int64_t offsetMinutes = 0;
  // Both Z and a missing zone leave the offset at 0, so the time is taken as UTC.
  if (c.Take(L'Z')) {
  } else if (c.Peek() == L'+' || c.Peek() == L'-') {
    const bool minus = c.Peek() == L'-';
    c.Take(c.Peek());
    int64_t oh = 0, om = 0;
    if (!c.Digits(2, oh) || !c.Take(L':') || !c.Digits(2, om)) return false;
    // Offsets must stay within -14:00..+14:00 and minutes within 0..59.
    if (om > 59 || oh > 14 || (oh == 14 && om != 0)) return false;
    offsetMinutes = (minus ? -1 : 1) * (oh * 60 + om);
  }
  if (!c.AtEnd()) return false;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<int>(month)))
    return false;
  if (minute > 59 || second > 59) return false;
  // 24:00:00 counts only with no fraction; it becomes hour 0 plus 1440 minutes, the next day's
  // midnight.
  const bool endOfDay = hour == 24 && minute == 0 && second == 0 && fraction == 0;
  if (hour > 23 && !endOfDay) return false;

  CivilDateTime local{static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day),
                      static_cast<int32_t>(endOfDay ? 0 : hour), static_cast<int32_t>(minute),
                      static_cast<int32_t>(second), static_cast<int32_t>(fraction)};
  // The written time is local to its offset: UTC = written - offset (+ a day for 24:00).
  CivilDateTime result = AddMinutes(local, (endOfDay ? 1440 : 0) - offsetMinutes);
  // The shift can leave the valid range: year 1, day one at 00:30+01:00 falls back into year 0.
  if (result.year < 1 || result.year > 9999) return false;
  utc = result;
  return true;
}

std::wstring FileDateToDisplayText(std::wstring_view xmlDateTime, const FileDateServices& services) {
  CivilDateTime utc;
  if (!ParseXmlDateTimeUtc(xmlDateTime, utc)) return {};
  std::optional<int32_t> bias;
  // An empty bias function is treated like an unknown zone, and the time stays UTC.
  if (services.timeZoneBias) bias = services.timeZoneBias();
  // Local = UTC - bias, so a bias of -60 adds an hour.
  const CivilDateTime local = bias ? AddMinutes(utc, -static_cast<int64_t>(*bias)) : utc;
  if (local.year < 1 || local.year > 9999) return {};
  return services.formatDateTime ? services.formatDateTime(local) : FormatIsoDateTime(local);
}

}  // namespace nalo
