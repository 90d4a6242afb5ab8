// The one escaping rule for outside texts shown on a terminal or in a view.
#include "core/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace nalo {
namespace {

// Each case gives one input with its expected output under both line-break modes, so one table
// shows where the two modes differ.
struct EscapeCase {
  std::wstring input;
  std::wstring kept;     // TLineBreaks::kKeep
  std::wstring oneLine;  // TLineBreaks::kEscape
};

TEST(DisplayTextTest, ControlCharactersBecomeVisibleEscapes) {
  // A literal backslash is never doubled, tab and newline survive only in keep mode, and a
  // carriage return is escaped in both; the NUL input is built with an explicit length of 7 so the
  // embedded zero stays in the string.
  const EscapeCase cases[] = {
      {L"plain text", L"plain text", L"plain text"},
      {L"C:\\Program Files\\x1B", L"C:\\Program Files\\x1B", L"C:\\Program Files\\x1B"},
      {L"\u00c4rger \u20ac \u4e2d", L"\u00c4rger \u20ac \u4e2d", L"\u00c4rger \u20ac \u4e2d"},
      {L"a\tb\nc", L"a\tb\nc", L"a\\x09b\\x0Ac"},
      {L"line\r\n", L"line\\x0D\n", L"line\\x0D\\x0A"},
      {L"\x1b]52;c;cGF5bG9hZA==\x07", L"\\x1B]52;c;cGF5bG9hZA==\\x07", L"\\x1B]52;c;cGF5bG9hZA==\\x07"},
      {L"\x1b[2J\x1b[H", L"\\x1B[2J\\x1B[H", L"\\x1B[2J\\x1B[H"},
      {std::wstring(L"nul\0end", 7), L"nul\\x00end", L"nul\\x00end"},
      {L"del\x7f", L"del\\x7F", L"del\\x7F"},
      {L"csi\x9b" L"31m osc\x9d", L"csi\\x9B31m osc\\x9D", L"csi\\x9B31m osc\\x9D"},
      {L"\u00a0nbsp", L"\u00a0nbsp", L"\u00a0nbsp"},
  };
  for (const EscapeCase& c : cases) {
    // Calling without a mode must give the kKeep result.
    EXPECT_EQ(DisplayText(c.input), c.kept);
    EXPECT_EQ(DisplayText(c.input, TLineBreaks::kEscape), c.oneLine);
  }
}

TEST(DisplayTextTest, CodeUnitsThatAreNoCharacterAreEscaped) {
  std::wstring lone;
  lone += static_cast<wchar_t>(0xD800);
  lone += L'x';
  EXPECT_EQ(DisplayText(lone), L"\\uD800x");
  EXPECT_EQ(DisplayText(L"a\uFFFEb\uFFFF"), L"a\\uFFFEb\\uFFFF");
  // A two-byte wchar_t holds UTF-16 code units; otherwise each unit is a whole code point, and
  // only that branch can express values above 0xFFFF in one unit.
  if constexpr (sizeof(wchar_t) == 2) {
    // A proper pair is one character and stays.
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(DisplayText(pair), pair);
  } else {
    const std::wstring emoji = {static_cast<wchar_t>(0x1F600)};
    EXPECT_EQ(DisplayText(emoji), emoji);
    // A byte of a file name that was not UTF-8.
    const std::wstring rawByte = {L'a', static_cast<wchar_t>(0xDCFF)};
    EXPECT_EQ(DisplayText(rawByte), L"a\\xFF");
    const std::wstring tooHigh = {static_cast<wchar_t>(0x110000)};
    // A value past the Unicode range uses the eight-digit \U form.
    EXPECT_EQ(DisplayText(tooHigh), L"\\U00110000");
  }
}

TEST(DisplayTextTest, QuotedTextIsOneBoundedLine) {
  EXPECT_EQ(QuotedText(L"short"), L"short");
  EXPECT_EQ(QuotedText(L"two\nlines"), L"two\\x0Alines");
  const std::wstring huge(10 * 1024 * 1024, L'A');
  const std::wstring quoted = QuotedText(huge);
  EXPECT_EQ(quoted, std::wstring(kMaxQuotedChars, L'A') + L"...");
  // Exactly at the limit nothing is cut.
  EXPECT_EQ(QuotedText(std::wstring(kMaxQuotedChars, L'B')), std::wstring(kMaxQuotedChars, L'B'));
  // An escape is never cut in half.
  const std::wstring escapes(200, L'\x1b');
  const std::wstring cut = QuotedText(escapes, 10);
  // Each escape is four characters, so with a limit of 10 two escapes fill 8 and a third would
  // reach 12; the cut stops at 8 and appends the dots.
  EXPECT_EQ(cut, L"\\x1B\\x1B...");
  EXPECT_EQ(QuotedText(escapes).size(), kMaxQuotedChars + 3);
}

}  // namespace
}  // namespace nalo
