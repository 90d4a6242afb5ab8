/*
 * Tests for the version helpers fall into three groups. The first covers the TVersion struct with
 * its parse, compare and format functions. The second covers TVersionList, which keeps one item
 * per main version and marks one item as current. The third covers TFileVersion, whose validity
 * flag decides the outcome of its comparisons and checks. Most tests are tables, and random or
 * very long inputs check invariants and that parsing finishes.
 */
#include "versions/version.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "core/text.h"

namespace nalo {

// Printed by gtest when an expectation on versions fails.
void PrintTo(const TVersion& v, std::ostream* os) {
  *os << v.nMain << '.' << v.nSub << '.' << v.nRevision << '.' << v.nBuild;
}
// These printers must sit in namespace nalo, not in the anonymous namespace, so that gtest finds
// them by argument-dependent lookup. The flag is printed because an invalid value can still hold
// ordinary numbers.
void PrintTo(const TFileVersion& v, std::ostream* os) {
  *os << (v.m_isValid ? "valid " : "invalid ") << v.m_major << '.' << v.m_minor << '.' << v.m_revision << '.'
      << v.m_build;
}

namespace {

// The parts are given in the order main, sub, revision, build.
TVersion V(int32_t a, int32_t b, int32_t c, int32_t d) { return TVersion{a, b, c, d}; }

// All five fields are checked at once, so a row also fails when a call leaves stale parts behind.
void ExpectFileVersion(const TFileVersion& v, bool valid, int32_t a, int32_t b, int32_t c, int32_t d,
                       const std::string& context) {
  EXPECT_EQ(v.m_isValid, valid) << context;
  EXPECT_EQ(v.m_major, a) << context;
  EXPECT_EQ(v.m_minor, b) << context;
  EXPECT_EQ(v.m_revision, c) << context;
  EXPECT_EQ(v.m_build, d) << context;
}

// ---- TVersion routines ----

TEST(VersionTest, InitAndValidity) {
  TVersion v;
  InitVersion(v, 4, 3, 2, 1);
  EXPECT_EQ(v, V(4, 3, 2, 1));
  struct Case { TVersion v; bool valid; };
  // Any part equal to -1 makes a version invalid, as in EmptyVersion. Other negatives such as -2
  // or INT_MIN are accepted.
  const Case cases[] = {
      {EmptyVersion, false}, {V(0, 0, 0, 0), true}, {V(1, 2, 3, -1), false}, {V(-1, 2, 3, 4), false},
      {V(1, -1, 3, 4), false}, {V(1, 2, -1, 4), false}, {V(-2, -2, -2, -2), true}, {V(INT_MIN, 0, 0, 0), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidVersion(c.v), c.valid) << testing::PrintToString(c.v);
    EXPECT_EQ(IsInvalidVersion(c.v), !c.valid) << testing::PrintToString(c.v);
  }
}

TEST(VersionTest, CompareVersionsIsNumericAndSigned) {
  struct Case { TVersion a, b; int expected; };
  // Parts compare as signed integers in order: main, sub, revision, build. So 1.10 beats 1.9 and
  // -1 sorts below 0. The INT_MIN/INT_MAX rows would go wrong if the result came from subtracting
  // parts, because that overflows. The loop also checks each row with its sides swapped.
  const Case cases[] = {
      {V(1, 10, 0, 0), V(1, 9, 0, 0), 1},
      {V(1, 2, 3, 4), V(1, 2, 3, 4), 0},
      {V(2, 0, 0, 0), V(1, 99, 99, 99), 1},
      {V(1, 2, 3, 4), V(1, 2, 4, 0), -1},
      {V(1, 2, 3, 4), V(1, 2, 3, 5), -1},
      {V(1, 3, 0, 0), V(1, 2, 9, 9), 1},
      {V(1, 2, 3, -1), V(1, 2, 3, 0), -1},           // unknown sorts below 0
      {V(INT_MIN, 0, 0, 0), V(INT_MAX, 0, 0, 0), -1},  // no overflow from subtracting
      {V(0, 0, 0, INT_MAX), V(0, 0, 0, INT_MIN), 1},
      {EmptyVersion, EmptyVersion, 0},
  };
  for (const auto& c : cases) {
    const std::string context = testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b);
    EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << context;
    EXPECT_EQ(CompareVersions(c.b, c.a), -c.expected) << context;
  }
}

TEST(VersionTest, StrToVersionTable) {
  struct Case { const wchar_t* text; int32_t defaultValue; bool ok; TVersion v; };
  // Tokens are split on dots and empty tokens are skipped, so ".4.3.2.1." and "1..2.3.4" parse
  // fully. The first four tokens fill the slots in order. A token that is no in-range ASCII
  // integer, and any slot left over, gets defaultValue; tokens after the fourth are ignored. The
  // call succeeds only if no slot ends at -1, except that empty text always fails.
  const Case cases[] = {
      {L"1.2.3.4", -1, true, V(1, 2, 3, 4)},
      {L"1.2.3", -1, false, V(1, 2, 3, -1)},
      {L"1.2.3", 0, true, V(1, 2, 3, 0)},
      {L"5", 0, true, V(5, 0, 0, 0)},
      {L".4.3.2.1.", -1, true, V(4, 3, 2, 1)},
      {L"4.x.2.1", -1, false, V(4, -1, 2, 1)},
      {L"4.x.2.1", 0, true, V(4, 0, 2, 1)},  // a bad token still takes its slot
      {L"-1.0.0.0", -1, false, V(-1, 0, 0, 0)},
      {L"-2.0.0.0", -1, true, V(-2, 0, 0, 0)},
      {L"1..2.3.4", -1, true, V(1, 2, 3, 4)},
      {L"1.2.3.4.5", -1, true, V(1, 2, 3, 4)},
      {L"1.2.3.x.5", -1, false, V(1, 2, 3, -1)},  // the fifth token does not fill the fourth slot
      {L"", -1, false, V(-1, -1, -1, -1)},
      {L"", 0, false, V(0, 0, 0, 0)},  // defaults are set even for the empty text
      {L"....", -1, false, V(-1, -1, -1, -1)},
      {L"....", 7, true, V(7, 7, 7, 7)},
      {L"2147483647.0.0.0", -1, true, V(INT_MAX, 0, 0, 0)},
      {L"-2147483648.0.0.0", -1, true, V(INT_MIN, 0, 0, 0)},
      {L"2147483648.1.2.3", -1, false, V(-1, 1, 2, 3)},  // overflow is no integer
      {L"4294967297.1.2.3", 0, true, V(0, 1, 2, 3)},
      {L"99999999999999999999999999999999999999.1.2.3", 0, true, V(0, 1, 2, 3)},
      {L"1 .2.3.4", -1, false, V(-1, 2, 3, 4)},
      {L"1,2,3,4", 0, true, V(0, 0, 0, 0)},
      {L"\u0661.2.3.4", -1, false, V(-1, 2, 3, 4)},  // Arabic-Indic digit is no ASCII digit
  };
  for (const auto& c : cases) {
    // Starting every part at 123 exposes any slot the parser leaves unwritten. The empty-text rows
    // show that defaults are written even when the call fails.
    TVersion v{123, 123, 123, 123};
    EXPECT_EQ(StrToVersion(c.text, v, c.defaultValue), c.ok) << WideToUtf8(c.text) << " default " << c.defaultValue;
    EXPECT_EQ(v, c.v) << WideToUtf8(c.text) << " default " << c.defaultValue;
  }
}

TEST(VersionTest, StrToVersionOnHugeTexts) {
  TVersion v;
  // The million leading dots are empty tokens and are skipped.
  EXPECT_TRUE(StrToVersion(std::wstring(1'000'000, L'.') + L"1.2.3.4", v, -1));
  EXPECT_EQ(v, V(1, 2, 3, 4));

  std::wstring repeated;
  for (int i = 0; i < 200'000; ++i) repeated += L"9.";
  // Only the first four of the 200000 "9" tokens fill slots.
  EXPECT_TRUE(StrToVersion(repeated, v, -1));
  EXPECT_EQ(v, V(9, 9, 9, 9));

  // A million-digit number overflows, so the first slot takes the default -1 and the call fails.
  EXPECT_FALSE(StrToVersion(std::wstring(1'000'000, L'7'), v, -1));
  EXPECT_EQ(v, V(-1, -1, -1, -1));
}

TEST(VersionTest, StrToVersionEveryPrefixOfAText) {
  // Cutting the text at every length must never crash and only succeed once all four parts are there.
  const std::wstring text = L"12.345.6.7890";
  for (size_t n = 0; n <= text.size(); ++n) {
    TVersion v;
    const bool ok = StrToVersion(text.substr(0, n), v, -1);
    EXPECT_EQ(ok, n >= 10) << n;
  }
}

TEST(VersionTest, VersionToStringTable) {
  struct Case { TVersion v; const wchar_t* plain; };
  // The build is padded to at least three digits, with the minus sign ahead of the padding: -5
  // gives "-005". Any version with a -1 part prints "---", and passing true adds the "Version "
  // prefix.
  const Case cases[] = {
      {V(1, 2, 3, 4), L"1.2.3.004"},
      {V(4, 2, 1, 7), L"4.2.1.007"},
      {V(4, 2, 1, 1234), L"4.2.1.1234"},
      {V(0, 0, 0, 0), L"0.0.0.000"},
      {V(10, 20, 30, 999), L"10.20.30.999"},
      {V(-2, 0, 0, -5), L"-2.0.0.-005"},
      {V(1, 2, 3, INT_MIN), L"1.2.3.-2147483648"},
      {V(INT_MAX, 0, 0, INT_MAX), L"2147483647.0.0.2147483647"},
      {EmptyVersion, L"---"},
      {V(1, 2, 3, -1), L"---"},
      {V(-1, 2, 3, 4), L"---"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VersionToString(c.v), c.plain);
    EXPECT_EQ(VersionToString(c.v, true), std::wstring(L"Version ") + c.plain);
  }
}

TEST(VersionTest, VersionPartsToStringTable) {
  struct Case { TVersion v; bool include; int count; wchar_t separator; const wchar_t* expected; };
  // The first count parts are joined with the separator, with count clamped to 0..4. Numbers are
  // plain decimals, -1 included, with no padding and no "---" check. The one exception is the
  // prefix flag with a count of zero, which gives "Version ---" rather than "Version ".
  const Case cases[] = {
      {V(1, 2, 3, 4), false, 4, L'.', L"1.2.3.4"},
      {V(1, 2, 3, 4), false, 2, L'.', L"1.2"},
      {V(1, 2, 3, 4), false, 3, L',', L"1,2,3"},
      {V(1, 2, 3, 4), false, 1, L'.', L"1"},
      {V(1, 2, 3, 4), false, 0, L'.', L""},
      {V(1, 2, 3, 4), false, -3, L'.', L""},
      {V(1, 2, 3, 4), false, 9, L'.', L"1.2.3.4"},
      {V(1, 2, 3, 7), true, 4, L'.', L"Version 1.2.3.7"},  // plain decimal, no padding
      {V(1, 2, 3, 4), true, 0, L'.', L"Version ---"},
      {EmptyVersion, false, 2, L'.', L"-1.-1"},
      {EmptyVersion, true, 2, L'_', L"Version -1_-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VersionPartsToString(c.v, c.include, c.count, c.separator), c.expected)
        << testing::PrintToString(c.v) << " count " << c.count;
  }
}

// ---- TVersionList ----

// The one item marked current, or nullptr when none or several are.
const TVersionItem* SingleCurrent(const TVersionList& list) {
  const TVersionItem* current = nullptr;
  for (int i = 0; i < list.Count(); ++i) {
    if (!list.GetItem(i)->IsCurrent()) continue;
    // A second current item also yields nullptr, so tests that expect one item fail on duplicates
    // as well.
    if (current != nullptr) return nullptr;
    current = list.GetItem(i);
  }
  return current;
}

// Add keeps one item per main version. Adding a lower version of an existing main returns the kept
// item unchanged; adding a higher one overwrites the version in that same item. Items stay in
// insertion order, and the item with the highest version overall is the only one marked current.
TEST(VersionListTest, KeepsHighestPerMainVersionAndOneCurrent) {
  int owner = 0;
  // Parent hands back the pointer given to the constructor, so any address will do for the check.
  TVersionList list(&owner);
  EXPECT_EQ(list.Parent(), &owner);
  EXPECT_EQ(list.Count(), 0);

  TVersionItem* first = list.Add(V(5, 1, 0, 10), true);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsCurrent());
  TVersionItem* four = list.Add(V(4, 4, 0, 2), false);
  EXPECT_FALSE(four->IsCurrent());
  EXPECT_EQ(list.Add(V(4, 3, 0, 9), false), four);  // lower than the kept 4.x: no change
  EXPECT_EQ(list.Add(V(5, 0, 0, 1), false), first);

  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetVersion(0), V(5, 1, 0, 10));
  EXPECT_EQ(list.GetVersion(1), V(4, 4, 0, 2));
  EXPECT_EQ(SingleCurrent(list), first);

  TVersionItem* six = list.Add(V(6, 0, 0, 0), false);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(SingleCurrent(list), six);

  // A higher version of an existing main version replaces the kept one.
  EXPECT_EQ(list.Add(V(4, 9, 0, 0), false), four);
  EXPECT_EQ(list.GetVersion(1), V(4, 9, 0, 0));
  EXPECT_EQ(SingleCurrent(list), six);
}

// A new overall highest item becomes current whatever flag it is added with, and the former
// current item loses its flag.
TEST(VersionListTest, NewHighestItemBecomesTheOnlyCurrentWhateverTheFlag) {
  for (const bool isCurrent : {false, true}) {
    TVersionList list;
    list.Add(V(5, 1, 0, 10), true);
    list.Add(V(4, 4, 0, 2), false);
    TVersionItem* six = list.Add(V(6, 0, 0, 0), isCurrent);
    EXPECT_EQ(SingleCurrent(list), six) << isCurrent;
  }
}

TEST(VersionListTest, LowerVersionAskedToBeCurrentDoesNotTakeTheFlag) {
  TVersionList list;
  TVersionItem* five = list.Add(V(5, 0, 0, 0), true);
  // A lower version's request for the flag is refused, which keeps the list at a single current
  // item.
  TVersionItem* three = list.Add(V(3, 0, 0, 0), true);
  EXPECT_FALSE(three->IsCurrent());
  EXPECT_EQ(SingleCurrent(list), five);
  // Asking again for an existing lower item does not move the flag either.
  EXPECT_EQ(list.Add(V(3, 0, 0, 0), true), three);
  EXPECT_EQ(SingleCurrent(list), five);
  EXPECT_EQ(list.Add(V(5, 0, 0, 0), false), five);
  EXPECT_EQ(SingleCurrent(list), five);
}

TEST(VersionListTest, InvariantsHoldForRandomSequences) {
  std::mt19937 random(20240301);
  // Main parts 0..4 with twelve adds per round force many repeated main versions. The map keyed by
  // main version models the expected kept items, and its last entry, the highest main, must be the
  // current one.
  std::uniform_int_distribution<int> part(0, 4);
  for (int round = 0; round < 200; ++round) {
    TVersionList list;
    std::map<int32_t, TVersion> highest;  // expected: highest version per main version
    for (int step = 0; step < 12; ++step) {
      const TVersion v = V(part(random), part(random), part(random), part(random));
      const bool isCurrent = (random() & 1u) != 0;
      TVersionItem* item = list.Add(v, isCurrent);
      ASSERT_NE(item, nullptr);
      auto [it, inserted] = highest.emplace(v.nMain, v);
      // Like Add, the model keeps the first version of a main part until a later one compares
      // higher; equal versions change nothing.
      if (!inserted && CompareVersions(v, it->second) > 0) it->second = v;
      EXPECT_EQ(item->Version(), it->second);
    }
    ASSERT_EQ(list.Count(), static_cast<int>(highest.size())) << round;
    const TVersionItem* current = SingleCurrent(list);
    ASSERT_NE(current, nullptr) << round;
    EXPECT_EQ(current->Version(), highest.rbegin()->second) << round;
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.GetVersion(i), highest.at(list.GetVersion(i).nMain)) << round;
    }
  }
}

// IsNewest walks the items from the first one and clears the current flag of each item it passes,
// stopping at an item with a higher version. It answers true when no item is higher, so an empty
// list and an equal version both count as newest.
TEST(VersionListTest, IsNewestAnswersAndClearsVisitedFlags) {
  TVersionList empty;
  EXPECT_TRUE(empty.IsNewest(EmptyVersion));

  TVersionList list;
  TVersionItem* three = list.Add(V(3, 0, 0, 0), true);
  TVersionItem* five = list.Add(V(5, 0, 0, 0), false);
  ASSERT_TRUE(five->IsCurrent());
  three->SetCurrent(true);  // mark the lower item to see the side effect
  EXPECT_FALSE(list.IsNewest(V(4, 0, 0, 0)));
  EXPECT_FALSE(three->IsCurrent());  // visited before the higher one
  EXPECT_TRUE(five->IsCurrent());    // the higher one stopped the walk
  EXPECT_TRUE(list.IsNewest(V(5, 0, 0, 0)));  // equal counts as newest
  EXPECT_FALSE(five->IsCurrent());
}

// Find accepts a whole version, a text parsed with default -1 (so "5.3.2" finds nothing and stray
// dots are skipped), or a main number. FindNextOf returns the item with the smallest main version
// not below the given one: 3 gives four, anything at or below 2 gives two, and 6 or INT_MAX gives
// nullptr.
TEST(VersionListTest, LookupsAndBadIndexes) {
  TVersionList list;
  TVersionItem* two = list.Add(V(2, 0, 0, 1), true);
  TVersionItem* five = list.Add(V(5, 3, 2, 1), false);
  TVersionItem* four = list.Add(V(4, 0, 0, 0), false);

  EXPECT_TRUE(list.Exists(V(5, 3, 2, 1)));
  EXPECT_FALSE(list.Exists(V(5, 3, 2, 0)));
  EXPECT_EQ(list.Find(V(4, 0, 0, 0)), four);
  EXPECT_EQ(list.Find(V(4, 0, 0, 1)), nullptr);
  EXPECT_EQ(list.Find(std::wstring_view(L"5.3.2.1")), five);
  EXPECT_EQ(list.Find(std::wstring_view(L"..5.3..2.1")), five);
  EXPECT_EQ(list.Find(std::wstring_view(L"5.3.2")), nullptr);  // does not parse with default -1
  EXPECT_EQ(list.Find(std::wstring_view(L"")), nullptr);
  EXPECT_EQ(list.Find(int32_t{2}), two);
  EXPECT_EQ(list.Find(int32_t{3}), nullptr);

  struct Next { int32_t main; const TVersionItem* expected; };
  const Next next[] = {{3, four}, {2, two}, {5, five}, {4, four}, {6, nullptr}, {-100, two}, {INT_MIN, two},
                       {INT_MAX, nullptr}};
  for (const auto& c : next) EXPECT_EQ(list.FindNextOf(c.main), c.expected) << c.main;

  EXPECT_EQ(list.GetItem(0), two);
  EXPECT_EQ(list.GetItem(2), four);
  // Out-of-range indexes, including both int extremes, return nullptr or EmptyVersion rather than
  // failing.
  for (const int bad : {-1, 3, INT_MAX, INT_MIN}) {
    EXPECT_EQ(list.GetItem(bad), nullptr) << bad;
    EXPECT_EQ(list.GetVersion(bad), EmptyVersion) << bad;
  }

  // After Clear the list acts as new: the next item added becomes current.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Find(int32_t{2}), nullptr);
  EXPECT_TRUE(list.Add(V(1, 0, 0, 0), false)->IsCurrent());  // the first item of a list is current
}

// ---- TFileVersion ----

TEST(FileVersionTest, ConstructionAndClear) {
  // A default value and a cleared one both have every part at -1 and are invalid. An explicit
  // negative major or build also makes the value invalid, but the given numbers are kept.
  ExpectFileVersion(TFileVersion(), false, -1, -1, -1, -1, "default");
  ExpectFileVersion(TFileVersion(1, 2, 3, 4), true, 1, 2, 3, 4, "1.2.3.4");
  ExpectFileVersion(TFileVersion(0, 0, 0, 0), true, 0, 0, 0, 0, "0.0.0.0");
  ExpectFileVersion(TFileVersion(1, 2, 3, -2), false, 1, 2, 3, -2, "negative build");
  ExpectFileVersion(TFileVersion(-1, 0, 0, 0), false, -1, 0, 0, 0, "negative major");
  TFileVersion v(5, 6, 7, 8);
  v.Clear();
  ExpectFileVersion(v, false, -1, -1, -1, -1, "cleared");
}

TEST(FileVersionTest, FromStringTable) {
  struct Case { const wchar_t* text; bool valid; int32_t a, b, c, d; };
  // Unlike StrToVersion, empty parts are not skipped. An empty or non-numeric part becomes -1 and
  // makes the value invalid, parts missing after the text ends become 0, and parts beyond the
  // fourth are ignored even if malformed. Earlier parts keep what they read: "1.2." gives 1, 2,
  // -1, 0.
  const Case cases[] = {
      {L"1.4", true, 1, 4, 0, 0},
      {L"7", true, 7, 0, 0, 0},
      {L"1.2.3.4", true, 1, 2, 3, 4},
      {L"1.2.3.4.5", true, 1, 2, 3, 4},
      {L"1.2.3.4.x", true, 1, 2, 3, 4},  // parts after the fourth are ignored
      {L"1..2", false, 1, -1, 2, 0},
      {L"1.2.", false, 1, 2, -1, 0},
      {L"", false, -1, 0, 0, 0},
      {L".", false, -1, -1, 0, 0},
      {L"a.1", false, -1, 1, 0, 0},
      {L"-1.0", false, -1, 0, 0, 0},
      {L"-5.0", false, -5, 0, 0, 0},
      {L"2147483647.0", true, INT_MAX, 0, 0, 0},
      {L"2147483648.0", false, -1, 0, 0, 0},
      {L"0.0.0.0", true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TFileVersion v(9, 9, 9, 9);
    v.FromString(c.text);
    ExpectFileVersion(v, c.valid, c.a, c.b, c.c, c.d, WideToUtf8(c.text));
  }
  // The string constructor fills parts in the same way, and a million dots must finish and stay
  // invalid.
  TFileVersion huge(std::wstring(1'000'000, L'.'));
  EXPECT_FALSE(huge.m_isValid);
}

TEST(FileVersionTest, FromDoubleTable) {
  struct Case { double value; bool valid; int32_t a, b; const char* name; };
  // The real is read as major and minor from its decimal text, so digits after the point count as
  // written: 10.05 gives minor 5, and 1.10 gives minor 1 because the real equals 1.1. Values
  // outside the int range, NaN, infinities and negatives leave the value invalid. Revision and
  // build always become 0.
  const Case cases[] = {
      {1.4, true, 1, 4, "1.4"},
      {2.0, true, 2, 0, "2"},
      {1.10, true, 1, 1, "1.10"},
      {4.25, true, 4, 25, "4.25"},
      {10.05, true, 10, 5, "10.05"},  // text 10.05: the sub part is 05
      {0.0, true, 0, 0, "0"},
      {1e6, true, 1000000, 0, "1e6 in fixed notation"},
      {2147483647.0, true, INT_MAX, 0, "int max"},
      {2147483648.0, false, -1, 0, "int max + 1"},
      {1e300, false, -1, 0, "1e300"},
      {-1.5, false, -1, 5, "-1.5"},
      {std::numeric_limits<double>::quiet_NaN(), false, -1, 0, "NaN"},
      {std::numeric_limits<double>::infinity(), false, -1, 0, "inf"},
      {-std::numeric_limits<double>::infinity(), false, -1, 0, "-inf"},
      {std::numeric_limits<double>::denorm_min(), false, 0, -1, "denorm_min"},
  };
  for (const auto& c : cases) {
    TFileVersion v(9, 9, 9, 9);
    v.FromDouble(c.value);
    ExpectFileVersion(v, c.valid, c.a, c.b, 0, 0, c.name);
  }
}

// A null wide pointer gives the same result as empty text.
TEST(FileVersionTest, ImplicitConversions) {
  const TFileVersion fromReal = 1.4;
  const TFileVersion fromText = L"1.4";
  const TFileVersion fromView = std::wstring_view(L"1.4.2");
  ExpectFileVersion(fromReal, true, 1, 4, 0, 0, "real");
  ExpectFileVersion(fromText, true, 1, 4, 0, 0, "text");
  ExpectFileVersion(fromView, true, 1, 4, 2, 0, "view");
  ExpectFileVersion(TFileVersion(static_cast<const wchar_t*>(nullptr)), false, -1, 0, 0, 0, "null");
  EXPECT_TRUE(fromReal == fromText);
}

TEST(FileVersionTest, AsStringTable) {
  const TFileVersion v(7, 3, 1, 0);
  struct Case { int numbers; const wchar_t* expected; };
  // The number of parts is clamped to 0..4, with zero or less giving empty text. AsString and
  // ToString agree on every count.
  const Case cases[] = {{1, L"7"}, {2, L"7.3"}, {3, L"7.3.1"}, {4, L"7.3.1.0"}, {5, L"7.3.1.0"},
                        {0, L""}, {-1, L""}, {INT_MIN, L""}, {INT_MAX, L"7.3.1.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(v.AsString(c.numbers), c.expected) << c.numbers;
    EXPECT_EQ(v.ToString(c.numbers), c.expected) << c.numbers;
  }
  // An invalid value prints "?" whatever the count, even 0 or -1.
  for (const int numbers : {4, 2, 0, -1}) EXPECT_EQ(TFileVersion(L"1..2").AsString(numbers), L"?") << numbers;
  EXPECT_EQ(TFileVersion(1, 2, 3, -4).ToString(4), L"?");
}

// The six operators as one row of expectations: ==, !=, >, >=, <, <=.
struct Expected { bool eq, ne, gt, ge, lt, le; };

// All six operator results become a string of 0s and 1s, so a failure shows every operator at
// once.
std::string Describe(const Expected& e) {
  std::string s;
  for (bool b : {e.eq, e.ne, e.gt, e.ge, e.lt, e.le}) s += b ? '1' : '0';
  return s;
}

// The template over the right side lets the same row format serve comparisons with a TFileVersion
// and with a double.
template <typename Right>
Expected Evaluate(const TFileVersion& a, const Right& b) {
  return {a == b, a != b, a > b, a >= b, a < b, a <= b};
}

constexpr Expected kEqual{true, false, false, true, false, true};
constexpr Expected kGreater{false, true, true, true, false, false};
constexpr Expected kLess{false, true, false, false, true, true};
// When either side is invalid, every operator is false, != included.
constexpr Expected kNone{false, false, false, false, false, false};

TEST(FileVersionTest, OperatorsBetweenValues) {
  struct Case { TFileVersion a, b; Expected expected; };
  const Case cases[] = {
      {TFileVersion(1, 2, 3, 4), TFileVersion(1, 2, 3, 4), kEqual},
      {TFileVersion(1, 2, 3, 5), TFileVersion(1, 2, 3, 4), kGreater},
      {TFileVersion(1, 2, 4, 0), TFileVersion(1, 2, 3, 9), kGreater},
      {TFileVersion(1, 3, 0, 0), TFileVersion(1, 2, 9, 9), kGreater},
      {TFileVersion(2, 0, 0, 0), TFileVersion(1, 9, 9, 9), kGreater},
      {TFileVersion(1, 9, 0, 0), TFileVersion(1, 10, 0, 0), kLess},
      {TFileVersion(0, 0, 0, 0), TFileVersion(0, 0, 0, INT_MAX), kLess},
      {TFileVersion(L"1..2"), TFileVersion(1, 0, 0, 0), kNone},
      {TFileVersion(1, 0, 0, 0), TFileVersion(), kNone},
      {TFileVersion(), TFileVersion(), kNone},  // not even equal to itself
  };
  for (const auto& c : cases) {
    const std::string context = testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b);
    EXPECT_EQ(Describe(Evaluate(c.a, c.b)), Describe(c.expected)) << context;
  }
}

TEST(FileVersionTest, OperatorsAgainstRealNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { TFileVersion a; double b; Expected expected; };
  const Case cases[] = {
      {TFileVersion(L"1.4"), 1.4, kEqual},
      {TFileVersion(L"1.4.2.0"), 1.4, kEqual},  // only major and minor take part
      {TFileVersion(1, 4, 0, 1), 1.4, kEqual},
      {TFileVersion(1, 5, 0, 0), 1.4, kGreater},
      {TFileVersion(1, 3, 9, 9), 1.4, kLess},
      {TFileVersion(1, 10, 0, 0), 1.9, kGreater},  // 1.9 is sub version 9
      {TFileVersion(1, 1, 0, 0), 1.10, kEqual},    // the real 1.10 is 1.1
      {TFileVersion(2, 0, 0, 0), 2.0, kEqual},
      {TFileVersion(2, 0, 0, 0), 1.99, kGreater},
      {TFileVersion(), 1.4, kNone},
      {TFileVersion(1, 4, 0, 0), nan, kNone},
      {TFileVersion(1, 4, 0, 0), -1.4, kNone},
  };
  for (const auto& c : cases) {
    const std::string context = testing::PrintToString(c.a) + " vs " + std::to_string(c.b);
    EXPECT_EQ(Describe(Evaluate(c.a, c.b)), Describe(c.expected)) << context;
  }
  EXPECT_FALSE(TFileVersion(L"1.4.2.0") > 1.4);
}

TEST(FileVersionTest, CheckVersionByNumbers) {
  const TFileVersion v(4, 2, 5, 7);
  EXPECT_TRUE(v.CheckVersion(4, 1));
  EXPECT_TRUE(v.CheckVersion(4, 2));
  EXPECT_TRUE(v.CheckVersion(3, 99));
  EXPECT_FALSE(v.CheckVersion(4, 3));
  EXPECT_FALSE(v.CheckVersion(5, 0));
  EXPECT_TRUE(v.CheckVersion(4, 2, 5));
  EXPECT_TRUE(v.CheckVersion(4, 1, 99));
  EXPECT_FALSE(v.CheckVersion(4, 2, 6));
  EXPECT_TRUE(v.CheckVersion(4, 2, 5, 7));
  EXPECT_TRUE(v.CheckVersion(4, 2, 4, 99));
  EXPECT_FALSE(v.CheckVersion(4, 2, 5, 8));
  const TFileVersion invalid(L"x");
  EXPECT_FALSE(invalid.CheckVersion(0, 0));
  EXPECT_FALSE(invalid.CheckVersion(-5, 0, 0));
  EXPECT_FALSE(invalid.CheckVersion(INT_MIN, 0, 0, 0));
}

TEST(FileVersionTest, CheckVersionByText) {
  struct Case { TFileVersion v; const wchar_t* text; bool defaultValue; bool expected; };
  // A text of two to four parts that all parse gets the numeric check, which is false for an
  // invalid value. Any other text returns defaultValue whatever the version: one part, five parts,
  // a bad or empty part, or empty text.
  const Case cases[] = {
      {TFileVersion(4, 2, 0, 0), L"4.1", false, true},
      {TFileVersion(4, 0, 9, 9), L"4.1", false, false},
      {TFileVersion(4, 0, 9, 9), L"4.1", true, false},
      {TFileVersion(4, 2, 0, 0), L"4", true, true},  // one part is no supported form
      {TFileVersion(0, 0, 0, 0), L"4", true, true},
      {TFileVersion(9, 0, 0, 0), L"4", false, false},
      {TFileVersion(), L"4", true, true},
      {TFileVersion(4, 2, 0, 0), L"4.2.0", false, true},
      {TFileVersion(4, 2, 0, 0), L"4.2.1", true, false},
      {TFileVersion(4, 2, 0, 1), L"4.2.0.1", false, true},
      {TFileVersion(4, 2, 0, 0), L"4.2.0.1", true, false},
      {TFileVersion(9, 0, 0, 0), L"4.2.0.1.0", false, false},  // five parts: the default
      {TFileVersion(0, 0, 0, 0), L"4.2.0.1.0", true, true},
      {TFileVersion(9, 0, 0, 0), L"4.x", false, false},
      {TFileVersion(0, 0, 0, 0), L"4..1", true, true},
      {TFileVersion(9, 0, 0, 0), L"", false, false},
      {TFileVersion(0, 0, 0, 0), L"", true, true},
      {TFileVersion(), L"4.1", true, false},  // a well-formed text against an invalid value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.CheckVersion(c.text, c.defaultValue), c.expected)
        << testing::PrintToString(c.v) << " text " << WideToUtf8(c.text) << " default " << c.defaultValue;
  }
}

}  // namespace
}  // namespace nalo
