/*
 * Checks the helpers that turn a TWmiValue into text or numbers, the label formatting built on
 * them, and case-insensitive property lookup in TWmiRow. Each helper takes a default that it
 * returns for null, blank or unconvertible input. The formatting helpers return that default
 * unformatted rather than a label with nothing after it.
 */
#include "sysinfo/wmi_value.h"

#include <gtest/gtest.h>

#include <string>

namespace nalo {
namespace {

TEST(WmiValue, TextConversionTrimsAndFallsBackToTheDefault) {
  struct Case {
    TWmiValue value;
    const wchar_t* expected;
  } cases[] = {
      {TWmiValue(), L"dflt"},
      {TWmiValue::Text(L"  Intel(R) Core(TM) i7  \t"), L"Intel(R) Core(TM) i7"},
      {TWmiValue::Text(L"   "), L"dflt"},
      {TWmiValue::Text(L""), L"dflt"},
      {TWmiValue::Signed(-5), L"-5"},
      {TWmiValue::Unsigned(18446744073709551615ull), L"18446744073709551615"},
      {TWmiValue::Real(2.5), L"2.5"},
      {TWmiValue::Bool(true), L"True"},
  };
  // Spaces and tabs are trimmed, and null, empty or blank text gives the default. Numbers print in
  // full, the real 2.5 prints as '2.5', and true prints as 'True'.
  for (const Case& c : cases) EXPECT_EQ(VariantToText(c.value, L"dflt"), c.expected);
}

TEST(WmiValue, FormattedTextGivesNoBareLabel) {
  EXPECT_EQ(VariantToFormattedText(L"Serial number: %s", TWmiValue::Text(L" 42 "), L""), L"Serial number: 42");
  EXPECT_EQ(VariantToFormattedText(L"Serial number: %s", TWmiValue(), L""), L"");
  EXPECT_EQ(VariantToFormattedText(L"Serial number: %s", TWmiValue::Text(L" "), L"none"), L"none");
  // A value that happens to equal the default is the default, unformatted.
  EXPECT_EQ(VariantToFormattedText(L"Version: %s", TWmiValue::Text(L"none"), L"none"), L"none");
}

TEST(WmiValue, NumbersConvertOrGiveTheDefault) {
  // WMI hands 64-bit numbers over as texts.
  EXPECT_EQ(VariantToUInt64(TWmiValue::Text(L"8589934592"), 7), 8589934592ull);
  // Trailing text and overflow both give the default. 4294967296 is 2^32, one past the 32-bit
  // range, and 65536 is one past 16 bits. A negative value is refused for UInt32, while a real 2.6
  // rounds to 3.
  EXPECT_EQ(VariantToUInt64(TWmiValue::Text(L"12 GB"), 7), 7u);
  EXPECT_EQ(VariantToUInt64(TWmiValue::Text(L"99999999999999999999999"), 7), 7u);
  EXPECT_EQ(VariantToUInt32(TWmiValue::Text(L"4294967296"), 7), 7u);
  EXPECT_EQ(VariantToUInt32(TWmiValue::Signed(-1), 7), 7u);
  EXPECT_EQ(VariantToUInt32(TWmiValue::Real(2.6), 7), 3u);
  EXPECT_EQ(VariantToWord(TWmiValue::Unsigned(65536), 7), 7u);
  EXPECT_EQ(VariantToWord(TWmiValue::Signed(9), 7), 9u);
  EXPECT_EQ(VariantToWord(TWmiValue(), 7), 7u);
}

TEST(WmiValue, FormattedNumbersAndSizesAreEmptyForTheDefault) {
  // A value equal to the default 0 gives an empty text, as null does. 1048576 bytes becomes 1 MB
  // and 262144 becomes 256 KB.
  EXPECT_EQ(FormatUInt32Value(L"%d partitions", TWmiValue::Unsigned(0), 0), L"");
  EXPECT_EQ(FormatUInt32Value(L"%d partitions", TWmiValue(), 0), L"");
  EXPECT_EQ(FormatUInt32Value(L"%d partitions", TWmiValue::Signed(3), 0), L"3 partitions");
  EXPECT_EQ(FormatUInt64Value(L"%d total sectors", TWmiValue::Text(L"976773168"), 0), L"976773168 total sectors");
  EXPECT_EQ(FormatSizeValue64(L"%s storage", TWmiValue::Text(L"0"), 0), L"");
  EXPECT_EQ(FormatSizeValue64(L"%s storage", TWmiValue::Text(L"1048576"), 0), L"1 MB storage");
  EXPECT_EQ(FormatSizeValue32(L"%s memory (RAM)", TWmiValue::Unsigned(262144), 0), L"256 KB memory (RAM)");
}

TEST(WmiValue, AbsurdlyLongTextsPassUnharmed) {
  const std::wstring huge(1 << 20, L'x');
  // The one-megacharacter value comes through whole, plus the nine characters of 'Version: '.
  EXPECT_EQ(VariantToFormattedText(L"Version: %s", TWmiValue::Text(huge), L"").size(), huge.size() + 9);
  EXPECT_EQ(VariantToUInt64(TWmiValue::Text(std::wstring(100000, L'9')), 1), 1u);
}

TEST(WmiValue, RowsFindPropertiesWithoutRegardToCase) {
  TWmiRow row{{L"Caption", TWmiValue::Text(L"a")}};
  // Set with a differently cased name replaces the property, so an upper-case lookup finds 'b'. A
  // missing name gives a null value.
  row.Set(L"caption", TWmiValue::Text(L"b"));
  EXPECT_EQ(VariantToText(row[L"CAPTION"], L""), L"b");
  EXPECT_TRUE(row[L"Name"].IsNull());
}

TEST(WmiValue, FormatOneReplacesOnePlaceholder) {
  // Only the first %s or %d is replaced and %% becomes %, so the second %s stays literal. A lone
  // trailing % is kept.
  EXPECT_EQ(FormatOne(L"%s%% of %s", L"50"), L"50% of %s");
  EXPECT_EQ(FormatOne(L"IRQ: %d", L"7"), L"IRQ: 7");
  EXPECT_EQ(FormatOne(L"trailing %", L"x"), L"trailing %");
}

}  // namespace
}  // namespace nalo
