/*
 * Checks the conversion between byte sets and range text, in which runs of consecutive members
 * become "first-last" pieces joined by a separator, and the parse back into a set. The table cases
 * fix the formatting. The parse cases fix how malformed pieces behave: a missing or unreadable
 * number counts as -1, ranges are clipped to 0..255, and a reversed range adds nothing. A seeded
 * random round trip checks that the two functions undo each other. The search-feature wrappers are
 * checked to keep only members 0..7.
 */
#include "analysis/range_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

#include "core/text.h"

namespace nalo {
namespace {

// Builds a set from listed members, so cases read as the members they expect.
TByteSet Set(std::initializer_list<int> members) {
  TByteSet set;
  for (const int m : members) set.set(static_cast<size_t>(m));
  return set;
}

// Inclusive on both ends: Range(250, 255) holds six members.
TByteSet Range(int first, int last) {
  TByteSet set;
  for (int m = first; m <= last; ++m) set.set(static_cast<size_t>(m));
  return set;
}

TEST(RangeTextTest, ByteSetToRangeText) {
  struct Case { TByteSet set; const wchar_t* expected; };
  const Case cases[] = {
      {Set({0, 1, 2, 4}), L"0-2|4"}, {Set({3}), L"3"}, {Set({1, 2}), L"1-2"}, {Set({}), L""},
      {Set({0, 2, 4}), L"0|2|4"}, {Set({255}), L"255"}, {Set({254, 255}), L"254-255"},
      {Range(0, 255), L"0-255"}, {Set({0, 9, 10, 11, 100, 200, 201}), L"0|9-11|100|200-201"},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteSetToRangeText(c.set, L'|', L'-'), c.expected);
  // Both separators are parameters: ',' joins pieces and ':' marks a range, giving "0:2,4" for the
  // same set.
  EXPECT_EQ(ByteSetToRangeText(Set({0, 1, 2, 4}), L',', L':'), L"0:2,4");
}

TEST(RangeTextTest, RangeTextToByteSet) {
  struct Case { const wchar_t* text; TByteSet expected; };
  const Case cases[] = {
      {L"0-2|4", Set({0, 1, 2, 4})},
      {L"||3||", Set({3})},
      {L"", Set({})},
      {L"5-3", Set({})},                // end below start
      {L"3-3", Set({3})},
      {L"250-300", Range(250, 255)},    // only 0..255 are added
      {L"0-2000000000", Range(0, 255)},
      {L"256|-7", Range(0, 7)},         // "-7" is a range from the missing number (-1) to 7
      {L"3-", Set({})},                 // 3 to -1
      {L"-3", Range(0, 3)},             // -1 to 3
      {L"1-2-3", Set({})},              // three parts: one number that does not parse
      {L"x|7", Set({7})},
      {L"y-9", Range(0, 9)},            // y counts as -1
      {L"99999999999-2", Range(0, 2)},
      {L"0-1|1-2", Set({0, 1, 2})},
      {L" 4", Set({})},
  };
  for (const auto& c : cases) {
    // The streamed text names the failing case, since the table gives no index.
    EXPECT_EQ(RangeTextToByteSet(c.text, L'|', L'-'), c.expected) << WideToUtf8(c.text);
  }
  EXPECT_EQ(RangeTextToByteSet(L"0:2,4", L',', L':'), Set({0, 1, 2, 4}));
}

TEST(RangeTextTest, RoundTripOfRandomSets) {
  // The fixed seed repeats the same 500 sets on every run. A density from 0 to 7 out of 8 gives
  // sets from empty to nearly full, so the empty text is also round-tripped.
  std::mt19937 random(1234);
  for (int round = 0; round < 500; ++round) {
    TByteSet set;
    const unsigned density = random() % 8;
    for (size_t i = 0; i < set.size(); ++i) {
      if (random() % 8 < density) set.set(i);
    }
    const std::wstring text = ByteSetToRangeText(set, L'|', L'-');
    EXPECT_EQ(RangeTextToByteSet(text, L'|', L'-'), set) << WideToUtf8(text);
  }
}

TEST(RangeTextTest, Features) {
  TSearchFeatures some;
  some.Include(sfFiles);
  some.Include(sfProducts);
  some.Include(sfRegistry);
  some.Include(sfSystemInfo);
  // The four included features are members 0, 2, 3 and 4, so member 1 (left out) splits the run.
  EXPECT_EQ(FeaturesToRangeText(some), L"0|2-4");
  EXPECT_EQ(FeaturesToRangeText(kAllSearchFeatures), L"0-4");
  EXPECT_EQ(FeaturesToRangeText(TSearchFeatures{}), L"");
  EXPECT_EQ(RangeTextToFeatures(L"0|2-4"), some);
  EXPECT_EQ(RangeTextToFeatures(L"0-4"), kAllSearchFeatures);
  // Members 8..255 fall outside the byte of bits, so only 0xFF remains.
  EXPECT_EQ(RangeTextToFeatures(L"0-255").bits, 0xFF);  // members 0..7 are kept
  // Members 1 and 7 give 0x02 + 0x80 = 0x82; 8 and 200 are dropped.
  EXPECT_EQ(RangeTextToFeatures(L"1|7|8|200").bits, 0x82);
  EXPECT_EQ(RangeTextToFeatures(L"garbage").bits, 0);
  // Every 8-bit value round-trips, including bits 5..7, which name no feature.
  for (int bits = 0; bits < 256; ++bits) {
    const TSearchFeatures features{static_cast<uint8_t>(bits)};
    EXPECT_EQ(RangeTextToFeatures(FeaturesToRangeText(features)), features) << bits;
  }
}

}  // namespace
}  // namespace nalo
