/*
 * Table-driven tests fix the behaviour of the text-item helpers: quoted-text extraction, counting
 * and picking delimited items, single-character tokens, and path abbreviation. Each row feeds one
 * call and compares the result, echoing the input as UTF-8 on failure. Path abbreviation also gets
 * a seeded random sweep, which checks only the shape of whatever comes back, and a very long path,
 * which checks that the call finishes and keeps the tail.
 */
#include "utils/text_items.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/text.h"

namespace nalo {
namespace {

// The result is the text from the first quote to the next one, or to the end when no second quote
// follows. With keep, a non-empty result is wrapped in the quote again. Inputs of two characters
// or fewer come back unchanged, so "\"\"" yields itself while "\"\"x" yields empty text. With a
// single quote as the quote character, "it's 'here'" gives "s " because the apostrophe in it's is
// the first quote.
TEST(TextItemsTest, ExtractQuoted) {
  struct Case { const wchar_t* text; wchar_t quote; bool keep; const wchar_t* expected; };
  const Case cases[] = {
      {L"\"abc\"", L'"', false, L"abc"},
      {L"\"abc\"", L'"', true, L"\"abc\""},
      {L"x\"abc\"y\"z\"", L'"', false, L"abc"},  // first and second quote only
      {L"x\"abc", L'"', false, L"abc"},          // no second quote: to the end
      {L"x\"abc", L'"', true, L"\"abc\""},
      {L"abc", L'"', false, L""},                // no quote at all
      {L"abc", L'"', true, L""},
      {L"\"\"x", L'"', true, L""},               // empty result is not wrapped
      {L"\"\"\"", L'"', false, L""},
      {L"ab", L'"', false, L"ab"},               // two characters or fewer: unchanged
      {L"\"\"", L'"', false, L"\"\""},
      {L"\"", L'"', true, L"\""},
      {L"", L'"', true, L""},
      {L"it's 'here'", L'\'', false, L"s "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractQuoted(c.text, c.quote, c.keep), c.expected) << WideToUtf8(c.text) << " keep " << c.keep;
  }
}

// Any character of the delimiter string splits, and each delimiter ends one item. A trailing
// delimiter therefore adds an empty item: "1,2," counts 3 and ",,," counts 4. Empty text counts 0,
// and an empty delimiter set gives one item.
TEST(TextItemsTest, CountAndGetDelimitedItems) {
  struct Count { const wchar_t* text; const wchar_t* delimiters; int expected; };
  const Count counts[] = {
      {L"", L",", 0}, {L"a", L",", 1}, {L"1,2,", L",", 3}, {L",,,", L",", 4},
      {L"a;b,c", L",;", 3}, {L"a;b,c", L",", 2}, {L"a,b", L"", 1},
  };
  for (const auto& c : counts) {
    EXPECT_EQ(CountDelimitedItems(c.text, c.delimiters), c.expected) << WideToUtf8(c.text);
  }

  // Indexes start at 1 and items come back trimmed of blanks and tabs. Index 0, a negative index
  // or one past the end gives empty text. Empty items keep their place, so item 3 of "x,,y" is
  // "y".
  struct Item { const wchar_t* text; int index; const wchar_t* delimiters; const wchar_t* expected; };
  const Item items[] = {
      {L"1,2,", 1, L",", L"1"}, {L"1,2,", 2, L",", L"2"}, {L"1,2,", 3, L",", L""}, {L"1,2,", 4, L",", L""},
      {L" a , b ;\tc ", 1, L",;", L"a"}, {L" a , b ;\tc ", 2, L",;", L"b"}, {L" a , b ;\tc ", 3, L",;", L"c"},
      {L"a,b", 3, L",", L""}, {L"a,b", 0, L",", L""}, {L"a,b", -1, L",", L""}, {L"", 1, L",", L""},
      {L"only", 1, L",", L"only"}, {L"x,,y", 3, L",", L"y"},
  };
  for (const auto& c : items) {
    EXPECT_EQ(GetDelimitedItem(c.text, c.index, c.delimiters), c.expected)
        << WideToUtf8(c.text) << " index " << c.index;
  }
}

// Tokens are counted from 0 and are not trimmed. For an out-of-range index, including -1 or any
// index into empty text, the call returns false and leaves the output as it was, which is why each
// row starts from "untouched". "a|" has an empty token at 1 but none at 2.
TEST(TextItemsTest, GetToken) {
  struct Case { const wchar_t* text; int index; bool ok; const wchar_t* part; };
  const Case cases[] = {
      {L"a|b||c", 0, true, L"a"}, {L"a|b||c", 1, true, L"b"}, {L"a|b||c", 2, true, L""},
      {L"a|b||c", 3, true, L"c"}, {L"a|b||c", 4, false, L"untouched"}, {L"a|b||c", -1, false, L"untouched"},
      {L"", 0, false, L"untouched"}, {L" x ", 0, true, L" x "}, {L"a|", 1, true, L""},
      {L"a|", 2, false, L"untouched"},
  };
  for (const auto& c : cases) {
    std::wstring part = L"untouched";
    EXPECT_EQ(GetToken(part, c.text, c.index, L'|'), c.ok) << WideToUtf8(c.text) << " index " << c.index;
    EXPECT_EQ(part, c.part) << WideToUtf8(c.text) << " index " << c.index;
  }
}

// The tool path is 37 characters long, so a limit of 37 keeps it whole. Shorter limits keep the
// volume, "\..." and as many trailing parts as fit: "C:\...\Vendor\Tool\file.dll" is exactly 27
// characters, and at 26 Vendor is dropped. For UNC paths the volume is server plus share: 14 + 4 +
// 9 = 27 fits within 30.
TEST(TextItemsTest, AbbreviatePathTable) {
  const std::wstring tool = L"C:\\Program Files\\Vendor\\Tool\\file.dll";
  struct Case { std::wstring text; int maxLength; bool atLeastName; std::wstring expected; };
  const Case cases[] = {
      {tool, 100, false, tool},
      {tool, 37, false, tool},
      {tool, 30, true, L"C:\\...\\Vendor\\Tool\\file.dll"},
      {tool, 27, true, L"C:\\...\\Vendor\\Tool\\file.dll"},
      {tool, 26, true, L"C:\\...\\Tool\\file.dll"},
      {tool, 15, true, L"C:\\...\\file.dll"},
      {tool, 14, false, L"file.dll"},  // volume + name + 5 does not fit
      {tool, 8, false, L"file.dll"},
      {tool, 7, true, L"file.dll"},    // the name even if it is too long
      {tool, 7, false, L""},
      {tool, -1, false, L""},
      {L"Software\\Vendor\\Tool\\Settings\\Value", 20, true, L"\\...\\Settings\\Value"},
      {L"averyveryverylongname.txt", 10, true, L"averyveryverylongname.txt"},
      {L"averyveryverylongname.txt", 10, false, L""},
      {L"\\\\server\\share\\folder\\sub\\file.txt", 30, false, L"\\\\server\\share\\...\\file.txt"},
      {L"\\\\server\\share\\folder\\sub\\file.txt", 26, false, L"file.txt"},
      {L"\\\\fileserver\\public", 10, false, L"public"},  // bare share: no folder to drop
      {L"\\\\fileserver", 10, false, L"fileserver"},
      {L"C:abcdefghijklmnop.txt", 21, false, L"abcdefghijklmnop.txt"},  // drive-relative name
      {L"C:folder\\sub\\name.txt", 18, false, L"C:\\...\\name.txt"},
      {L"a\\bbbbbbbbbbbbbbbbbbbb:c", 10, false, L"c"},  // name after a colon: no "\name" to keep
      {L"C:\\aaaa\\bbbb\\", 10, false, L"C:\\...\\"},
      {L"", 0, false, L""},
      {L"a", 0, true, L"a"},
      {L"a", 0, false, L""},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    AbbreviatePath(text, c.maxLength, c.atLeastName);
    EXPECT_EQ(text, c.expected) << WideToUtf8(c.text) << " max " << c.maxLength << " name " << c.atLeastName;
  }
}

// Whatever the input: no failure, no endless loop, and a result that is the text itself,
// the file name, empty, or volume + "\..." + an ending of the text, within maxLength unless
// it is a file name kept by atLeastName.
TEST(TextItemsTest, AbbreviatePathOnRandomTexts) {
  // The fixed seed makes failures repeatable. The backslash appears twice in the alphabet so
  // separators come up often. Limits from -2 to 26 cover negative values, zero, and values just
  // above the longest text.
  std::mt19937 random(4711);
  const wchar_t alphabet[] = {L'a', L'b', L'\\', L'\\', L':', L'.'};
  std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> limit(-2, 26);
  for (int round = 0; round < 20000; ++round) {
    std::wstring text;
    for (int n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    const int maxLength = limit(random);
    const bool atLeastName = (random() & 1u) != 0;
    std::wstring result = text;
    AbbreviatePath(result, maxLength, atLeastName);

    const std::string context = WideToUtf8(text) + " max " + std::to_string(maxLength);
    // The expected name is whatever follows the last backslash or colon, matching the table rows
    // where a name after a colon is kept alone.
    const size_t nameStart = text.find_last_of(L"\\:");
    const std::wstring name = nameStart == std::wstring::npos ? text : text.substr(nameStart + 1);
    // A negative limit never counts as fitting, even for empty text.
    if (maxLength >= 0 && text.size() <= static_cast<size_t>(maxLength)) {
      EXPECT_EQ(result, text) << context;
      continue;
    }
    if (atLeastName && result == name && name.size() > static_cast<size_t>(std::max(maxLength, 0))) continue;
    EXPECT_LE(static_cast<int>(result.size()), std::max(maxLength, 0)) << context;
    if (result.empty() || result == name) continue;
    // The volume itself may hold "\...", so look for any split that fits.
    bool split = false;
    // Every "\..." is tried as the cut point. The result is accepted when the part before it is a
    // prefix of the input and the part after it is a suffix.
    for (size_t dots = result.find(L"\\..."); dots != std::wstring::npos && !split;
         dots = result.find(L"\\...", dots + 1)) {
      split = text.starts_with(result.substr(0, dots)) && text.ends_with(result.substr(dots + 4));
    }
    EXPECT_TRUE(split) << context << " gave " << WideToUtf8(result);
  }
}

// The path has 100000 folders. Within 40 characters, three trailing folders fit: 2 + 4 + 3 * 7 + 9
// = 36, and a fourth would make 43.
TEST(TextItemsTest, AbbreviatePathOnHugeText) {
  std::wstring text = L"C:";
  for (int i = 0; i < 100'000; ++i) text += L"\\folder";
  text += L"\\file.txt";
  AbbreviatePath(text, 40, false);
  EXPECT_EQ(text, L"C:\\...\\folder\\folder\\folder\\file.txt");
}

}  // namespace
}  // namespace nalo
