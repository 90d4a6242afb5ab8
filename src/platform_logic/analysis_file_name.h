#pragma once
// The default name of an analysis file. Portable: no Windows header.
#include <string>

namespace nalo {

struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// folder + "Analysis yyyy-mm-dd hh-nn-ssZ.xml" (24-hour local time; the Z is part of the
// name, not a time zone). A separator is put between folder and name when folder lacks
// its trailing one; an empty folder gives "".
std::wstring FormatAnalysisFileName(const std::wstring& folder, const LocalDateTime& time);

}  // namespace nalo
