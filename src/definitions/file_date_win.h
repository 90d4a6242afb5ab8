#pragma once
// The system's pieces for FileDate: the time-zone bias of GetTimeZoneInformation and the
// user's short date and time formats (GetDateFormatW / GetTimeFormatW, LOCALE_USER_DEFAULT).
#include <optional>

#include "definitions/file_date.h"

namespace nalo {

FileDateServices WindowsFileDateServices();
// Bias in minutes (plus the daylight bias while daylight saving time is in force);
// nullopt when the zone cannot be determined.
std::optional<int32_t> SystemTimeZoneBias();
// Short date, a blank, the time; the ISO form when the system cannot format the date.
std::wstring FormatLocaleDateTime(const CivilDateTime& time);

}  // namespace nalo
