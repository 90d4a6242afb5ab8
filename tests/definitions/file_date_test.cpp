// FileDate: XML Schema date-time -> UTC -> local time -> text, with the zone injected.
#include <gtest/gtest.h>

#include "core/text.h"
#include "definitions/file_date.h"

namespace nalo {
namespace {

// The output is preset to sevens so that, for each rejected text, the check below can prove the
// parser left it untouched. Offsets are subtracted to reach UTC, e.g. 01:30+02:00 becomes 23:30 of
// the day before, landing on Feb 29 in 2024 and Feb 28 in 2023. Fractions are dropped from the
// text, 24:00:00 rolls to the next day, offsets go up to ±14:00 and need a colon, and results
// outside years 0001 to 9999 are refused.
TEST(FileDate, ParsesToUtc) {
  const struct {
    const wchar_t* text;
    const wchar_t* utc;  // nullptr: rejected
  } cases[] = {
      {L"2024-03-01T12:00:00Z", L"2024-03-01 12:00:00"},
      {L"2024-03-01T12:00:00", L"2024-03-01 12:00:00"},
      {L"2024-03-01T12:00:00.5Z", L"2024-03-01 12:00:00"},
      {L"2024-03-01T12:00:00.123456789+00:00", L"2024-03-01 12:00:00"},
      {L"2024-03-01T01:30:00+02:00", L"2024-02-29 23:30:00"},
      {L"2023-03-01T01:30:00+02:00", L"2023-02-28 23:30:00"},
      {L"2024-12-31T23:30:00-01:00", L"2025-01-01 00:30:00"},
      {L"2024-03-01T12:00:00+14:00", L"2024-02-29 22:00:00"},
      {L"2024-03-01T24:00:00Z", L"2024-03-02 00:00:00"},
      {L"9999-12-31T23:59:59Z", L"9999-12-31 23:59:59"},
      {L"0001-01-01T00:00:00Z", L"0001-01-01 00:00:00"},
      {L"2000-02-29T00:00:00Z", L"2000-02-29 00:00:00"},
      {L"1900-02-29T00:00:00Z", nullptr},
      {L"2023-02-29T00:00:00Z", nullptr},
      {L"2024-04-31T00:00:00Z", nullptr},
      {L"2024-13-01T00:00:00Z", nullptr},
      {L"2024-00-01T00:00:00Z", nullptr},
      {L"2024-03-01T24:00:01Z", nullptr},
      {L"2024-03-01T23:60:00Z", nullptr},
      {L"2024-03-01T23:00:60Z", nullptr},
      {L"2024-03-01T12:00:00+15:00", nullptr},
      {L"2024-03-01T12:00:00+01:60", nullptr},
      {L"2024-03-01T12:00:00+0100", nullptr},
      {L"2024-03-01T12:00:00.Z", nullptr},
      {L"2024-03-01T12:00:00Z ", nullptr},
      {L" 2024-03-01T12:00:00Z", nullptr},
      {L"2024-03-01 12:00:00", nullptr},
      {L"2024-03-01", nullptr},
      {L"-2024-03-01T12:00:00Z", nullptr},
      {L"12024-03-01T12:00:00Z", nullptr},
      {L"0000-01-01T00:00:00Z", nullptr},
      {L"0001-01-01T00:00:00+01:00", nullptr},
      {L"9999-12-31T23:30:00-01:00", nullptr},
      {L"", nullptr},
  };
  for (const auto& c : cases) {
    CivilDateTime utc{7, 7, 7, 7, 7, 7, 7};
    const CivilDateTime before = utc;
    // The return value alone decides the case: a null expected text means the parse must fail.
    const bool ok = ParseXmlDateTimeUtc(c.text, utc);
    EXPECT_EQ(ok, c.utc != nullptr) << WideToUtf8(c.text);
    if (c.utc) {
      EXPECT_EQ(FormatIsoDateTime(utc), c.utc) << WideToUtf8(c.text);
    } else {
      // CivilDateTime compares as a whole, so this proves a failed parse left every field, the
      // millisecond included, untouched.
      EXPECT_EQ(utc, before);
    }
  }
}

// Bias is in minutes and local time is UTC minus bias: -60 gives 01:10, 300 gives 19:10 the day
// before, and 11 gives 23:59. An empty bias acts like 0.
TEST(FileDate, BiasMovesToLocalTimeAndFormatterIsUsed) {
  const struct {
    std::optional<int32_t> bias;
    const wchar_t* local;
  } cases[] = {
      {std::nullopt, L"2024-03-01 00:10:00"}, {0, L"2024-03-01 00:10:00"},   {-60, L"2024-03-01 01:10:00"},
      {-120, L"2024-03-01 02:10:00"},         {300, L"2024-02-29 19:10:00"}, {11, L"2024-02-29 23:59:00"},
  };
  for (const auto& c : cases) {
    // The zone source is a lambda that captures the case, so each loop pass injects its own bias
    // without touching the machine's zone.
    const FileDateServices services{[&c]() { return c.bias; }, &FormatIsoDateTime};
    EXPECT_EQ(FileDateToDisplayText(L"2024-03-01T00:10:00Z", services), c.local);
  }
  // A bias of -90 moves 23:00:00.25Z to 00:30 on March 2, and the formatter gets the millisecond
  // that the ISO text drops.
  const FileDateServices custom{[]() { return std::optional<int32_t>(-90); },
                                [](const CivilDateTime& t) {
                                  return std::to_wstring(t.day) + L"." + std::to_wstring(t.month) + L"." +
                                         std::to_wstring(t.year) + L" " + std::to_wstring(t.hour) + L":" +
                                         std::to_wstring(t.minute) + L" " + std::to_wstring(t.millisecond);
                                }};
  EXPECT_EQ(FileDateToDisplayText(L"2024-03-01T23:00:00.25Z", custom), L"2.3.2024 0:30 250");
  // Text that does not parse gives an empty string and not an error.
  EXPECT_EQ(FileDateToDisplayText(L"not a date", custom), L"");
  // Empty pieces: no bias, ISO text.
  EXPECT_EQ(FileDateToDisplayText(L"2024-03-01T23:00:00Z", FileDateServices{}), L"2024-03-01 23:00:00");
  // Two hours past 9999-12-31T23:00Z is beyond year 9999, so the shift fails and the text is
  // empty.
  EXPECT_EQ(FileDateToDisplayText(L"9999-12-31T23:00:00Z", FileDateServices{[] { return std::optional<int32_t>(-120); },
                                                                             &FormatIsoDateTime}),
            L"");
}

// AddMinutes carries across minute, day, month and year borders and keeps the millisecond
// unchanged.
TEST(FileDate, AddMinutesAcrossBorders) {
  const CivilDateTime start{2024, 2, 28, 23, 59, 30, 500};
  const CivilDateTime plus = AddMinutes(start, 1);
  EXPECT_EQ(FormatIsoDateTime(plus), L"2024-02-29 00:00:30");
  EXPECT_EQ(plus.millisecond, 500);
  EXPECT_EQ(FormatIsoDateTime(AddMinutes(start, 1 + 24 * 60)), L"2024-03-01 00:00:30");
  EXPECT_EQ(FormatIsoDateTime(AddMinutes(CivilDateTime{2024, 1, 1, 0, 0, 0, 0}, -1)), L"2023-12-31 23:59:00");
  // 2024 is a leap year, so 366 days from January 1 land exactly on 2025-01-01.
  EXPECT_EQ(FormatIsoDateTime(AddMinutes(CivilDateTime{2024, 1, 1, 0, 0, 0, 0}, 366LL * 24 * 60)),
            L"2025-01-01 00:00:00");
}

}  // namespace
}  // namespace nalo
