/*
 * Checks the text helpers: UTF-8 conversion both ways, with malformed input turning into U+FFFD;
 * case-insensitive comparison beyond ASCII; strict 32-bit integer parsing; and splitting on one
 * character.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(TextTest, Utf8RoundTrip) {
  // The last character lies outside the basic plane, so on 16-bit wchar_t it must pass through as
  // a surrogate pair.
  const std::wstring wide = L"Gr\u00FC\u00DFe \u20AC \U0001F600";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(wide)), wide);
  EXPECT_EQ(WideToUtf8(L"\u00E4"), "\xC3\xA4");
}

TEST(TextTest, InvalidUtf8BecomesReplacement) {
  EXPECT_EQ(Utf8ToWide("a\xFF" "b"), L"a\uFFFDb");
  // A cut-off sequence yields one replacement character, not one per byte.
  EXPECT_EQ(Utf8ToWide("\xE2\x82"), L"\uFFFD");
  EXPECT_EQ(Utf8ToWide("\xC0\x80"), L"\uFFFD");  // overlong
}

TEST(TextTest, CaseInsensitiveComparison) {
  EXPECT_TRUE(SameText(L"HkLm", L"hklm"));
  EXPECT_TRUE(SameText(L"\u00C4rger", L"\u00E4RGER"));
  EXPECT_FALSE(SameText(L"abc", L"abcd"));
  EXPECT_LT(CompareText(L"abc", L"ABD"), 0);
  EXPECT_GT(CompareText(L"b", L"A"), 0);
  EXPECT_EQ(LowerCase(L"ABC\u00C4\u0100"), L"abc\u00E4\u0101");
}

TEST(TextTest, IntegerParsing) {
  struct Case { const wchar_t* text; std::optional<int32_t> value; };
  const Case cases[] = {
      {L"0", 0}, {L"-1", -1}, {L"+7", 7}, {L"2147483647", 2147483647},
      {L"2147483648", std::nullopt}, {L"", std::nullopt}, {L"-", std::nullopt},
      {L" 1", std::nullopt}, {L"1x", std::nullopt}, {L"+-1", std::nullopt}, {L"\u0661", std::nullopt},
  };
  // Only ASCII digits with at most one leading sign are accepted, with no spaces. 2147483648 is
  // one past the int32_t maximum, so it gives nullopt instead of wrapping.
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << WideToUtf8(c.text);
}

TEST(TextTest, SplitKeepsEmptyParts) {
  EXPECT_EQ(SplitText(L"1..2", L'.'), (std::vector<std::wstring>{L"1", L"", L"2"}));
  // An empty text gives one empty part, not an empty list.
  EXPECT_EQ(SplitText(L"", L'.'), (std::vector<std::wstring>{L""}));
}

}  // namespace
}  // namespace nalo
