#include "utils/column_compare.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/text.h"

namespace nalo {
namespace {

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Test parser for "dd.mm.yyyy": sorts as yyyymmdd.
bool ParseDayMonthYear(const std::wstring& text, double& value) {
  if (text.size() != 10 || text[2] != L'.' || text[5] != L'.') return false;
  const auto day = TryStrToInt(text.substr(0, 2));
  const auto month = TryStrToInt(text.substr(3, 2));
  const auto year = TryStrToInt(text.substr(6, 4));
  if (!day || !month || !year) return false;
  value = *year * 10000.0 + *month * 100.0 + *day;
  return true;
}

using Comparer = std::function<int(std::wstring_view, std::wstring_view, bool)>;

struct Case {
  const char* comparer;
  const wchar_t* a;
  const wchar_t* b;
  int expected;  // sign when ascending; descending must give the opposite
};

Comparer ByName(const std::string& name) {
  if (name == "texts") return CompareTexts;
  if (name == "versions") return CompareVersionTexts;
  if (name == "files") return CompareFileNames;
  if (name == "dotted") return CompareDottedNumbers;
  if (name == "dates") {
    return [](std::wstring_view a, std::wstring_view b, bool asc) { return CompareDateTexts(a, b, asc, ParseDayMonthYear); };
  }
  return [](std::wstring_view a, std::wstring_view b, bool asc) { return CompareDateTexts(a, b, asc, nullptr); };
}

TEST(ColumnCompareTest, Table) {
  const Case cases[] = {
      {"texts", L"abc", L"ABC", 0},
      {"texts", L"a", L"B", -1},
      {"texts", L"b", L"", 1},
      {"versions", L"1.10.0.0", L"1.9.0.0", 1},  // as text it would sort first
      {"versions", L"2.0.0.0", L"2.0.0.0", 0},
      {"versions", L"1.10", L"1.9", -1},         // not four parts: texts
      {"versions", L"1.10.0.0", L"abc", -1},
      {"files", L"b.txt", L"a.zip", 1},
      {"files", L"a.zip", L"A.TXT", 1},          // same base: by extension
      {"files", L"readme", L"README", 0},
      {"files", L"abc", L"abd", -1},              // no extension to remove
      {"files", L"x.txt.txt", L"x.doc", 1},      // every ".txt" goes: base x
      {"files", L"dir.d\\file", L"dir.d\\filf", -1},
      {"files", L"a.b.c", L"a.c", 1},            // base a.b against a
      {"dotted", L"1.10", L"1.9", 1},            // 110 against 19
      {"dotted", L"1.10", L"2.0.1", -1},         // 110 against 201
      {"dotted", L"-1.5", L"2", -1},
      {"dotted", L"1.x", L"1.2", 1},             // texts
      {"dotted", L"...", L"1", -1},              // nothing left: texts
      {"dotted", L"99999999999999999999", L"1", 1},  // overflow: texts
      {"dotted", L"9.223.372.036.854.775.807", L"-9.223.372.036.854.775.808", 1},
      {"dates", L"01.02.2024", L"31.12.2023", 1},  // as text it would sort first
      {"dates", L"01.02.2024", L"01.02.2024", 0},
      {"dates", L"01.02.2024", L"later", -1},      // one is no date: texts
      {"nodates", L"01.02.2024", L"31.12.2023", -1},
  };
  for (const auto& c : cases) {
    const Comparer compare = ByName(c.comparer);
    const std::string context = std::string(c.comparer) + ": " + WideToUtf8(c.a) + " vs " + WideToUtf8(c.b);
    EXPECT_EQ(Sign(compare(c.a, c.b, true)), c.expected) << context;
    EXPECT_EQ(Sign(compare(c.a, c.b, false)), -c.expected) << context;
    EXPECT_EQ(Sign(compare(c.b, c.a, true)), -c.expected) << context;
  }
}

}  // namespace
}  // namespace nalo
