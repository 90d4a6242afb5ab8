/*
 * Checks LanguageName, which names a language identifier or returns the given default, and
 * ParseLocaleDateText, which turns a short date in the user's locale into an OLE automation date.
 * Expected texts and values are made with GetDateFormatW and SystemTimeToVariantTime, so the
 * checks hold under whatever locale the user has. CompareDateTexts is also checked to order such
 * texts by date.
 */
#include "platform/locale_text.h"

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "utils/column_compare.h"

namespace nalo {
namespace {

TEST(LanguageName, KnownAndUnknownIdentifiers) {
  EXPECT_EQ(L"English (United States)", LanguageName(0x0409, L"-"));
  const std::wstring german = LanguageName(0x0407, L"-");
  EXPECT_NE(L"-", german);
  EXPECT_NE(std::wstring::npos, german.find(L"German")) << WideToUtf8(german);
  EXPECT_NE(LanguageName(0x0409, L"-"), german);

  // Negative identifiers, ones above 0xFFFF and the largest int all give the default.
  for (int id : {-1, -0x0409, 0x10000, 0x7FFFFFFF}) EXPECT_EQ(L"-", LanguageName(id, L"-")) << id;
  // A neutral identifier is named as such, not taken as the user's language.
  const std::wstring neutral = LanguageName(0, L"-");
  std::printf("0x0407: %s, 0: %s\n", WideToUtf8(german).c_str(), WideToUtf8(neutral).c_str());
  EXPECT_NE(L"-", neutral);
  EXPECT_NE(LanguageName(0x0409, L"-"), neutral);
}

TEST(LanguageName, IdentifiersNoLocaleHasGiveTheDefault) {
  // Primary language 0x3F and sublanguage 0x3F are unassigned.
  EXPECT_EQ(L"-", LanguageName(0xFC3F, L"-"));
}

// The short date of a day in the user's locale, as Windows itself writes it.
std::wstring ShortDate(WORD year, WORD month, WORD day) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  wchar_t buffer[128] = {};
  const int n = ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 128);
  // The count from GetDateFormatW includes the terminating null, hence n - 1 characters. A count
  // of 0 (failure) or 1 (an empty text) gives an empty string.
  return n > 1 ? std::wstring(buffer, static_cast<size_t>(n - 1)) : std::wstring();
}

double OleDate(WORD year, WORD month, WORD day) {
  SYSTEMTIME st{};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  double date = 0;
  ::SystemTimeToVariantTime(&st, &date);
  return date;
}

TEST(ParseLocaleDateText, ShortDatesOfTheUserLocale) {
  struct Day {
    WORD year, month, day;
  };
  const Day days[] = {{2024, 3, 1}, {1999, 12, 31}, {2026, 1, 13}, {2030, 7, 4}};
  for (const Day& d : days) {
    const std::wstring text = ShortDate(d.year, d.month, d.day);
    ASSERT_FALSE(text.empty());
    double value = -1;
    ASSERT_TRUE(ParseLocaleDateText(text, value)) << WideToUtf8(text);
    EXPECT_DOUBLE_EQ(OleDate(d.year, d.month, d.day), value) << WideToUtf8(text);
  }
  double earlier = 0, later = 0;
  ASSERT_TRUE(ParseLocaleDateText(ShortDate(2024, 3, 1), earlier));
  ASSERT_TRUE(ParseLocaleDateText(ShortDate(2024, 3, 2), later));
  // Consecutive days must give increasing values.
  EXPECT_LT(earlier, later);
}

TEST(ParseLocaleDateText, SortsDateColumnsByDate) {
  // In US order the texts sort the other way round ("3/2/2024" after "12/1/2024").
  const std::wstring march = ShortDate(2024, 3, 2);
  const std::wstring december = ShortDate(2024, 12, 1);
  EXPECT_LT(CompareDateTexts(march, december, true, &ParseLocaleDateText), 0);
  // With false as the third argument the order is reversed.
  EXPECT_GT(CompareDateTexts(march, december, false, &ParseLocaleDateText), 0);
  EXPECT_EQ(0, CompareDateTexts(march, march, true, &ParseLocaleDateText));
}

TEST(ParseLocaleDateText, TextsThatAreNoDate) {
  // A valid short date followed by a null and "x" must not be accepted as just the date before the
  // null.
  std::wstring withNull = ShortDate(2024, 3, 1);
  withNull.push_back(L'\0');
  withNull += L"x";
  for (const std::wstring& text : {std::wstring(), std::wstring(L"abc"), std::wstring(L"---"),
                                   std::wstring(L"2024-13-45"), std::wstring(100000, L'9'),
                                   std::wstring(100000, L'/'), withNull}) {
    double value = 123.5;
    // Among the texts, "2024-13-45" names month 13 and day 45, while the 100000-character runs of
    // digits and of slashes test length.
    EXPECT_FALSE(ParseLocaleDateText(text, value)) << WideToUtf8(text.substr(0, 40));
    // A failed parse leaves the output untouched, which the sentinel 123.5 shows.
    EXPECT_EQ(123.5, value);
  }
}

}  // namespace
}  // namespace nalo
