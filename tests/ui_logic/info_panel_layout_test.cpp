#include "ui_logic/info_panel_layout.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

// Every character 7 pixels wide in every font, lines 13 pixels high.
class FixedMeasure : public InfoPanelMeasure {
 public:
  int TextWidth(int, std::wstring_view text) const override { return 7 * static_cast<int>(text.size()); }
  int TextHeight(int) const override { return 13; }
};

const MeasureText kSeven = [](std::wstring_view t) { return 7 * static_cast<int>(t.size()); };

TEST(ShortenWithEllipsisTest, Cases) {
  struct Case {
    std::wstring text;
    int width;
    std::wstring expected;
  } cases[] = {
      {L"abcdef", 42, L"abcdef"},            // fits exactly
      {L"abcdefghij", 56, L"abcd..."},       // 10 -> 7 -> 4 chars: "abcd..." is 49 wide
      {L"abcdefghij", 48, L"a..."},          // 4 + ... = 49 > 48, then 1 char
      {L"abcdefghij", 20, L""},              // nothing fits
      {L"ab", 10, L""},                      // two characters keep one, which does not fit either
      {L"", 0, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenWithEllipsis(c.text, c.width, kSeven), c.expected) << c.width;
}

TEST(ShortenWithEllipsisTest, TwoCharactersKeepOne) {
  // Dots one pixel wide, so "a..." (10) fits where "ab" (14) does not.
  const MeasureText narrowDots = [](std::wstring_view t) {
    int w = 0;
    for (wchar_t c : t) w += c == L'.' ? 1 : 7;
    return w;
  };
  EXPECT_EQ(ShortenWithEllipsis(L"ab", 13, narrowDots), L"a...");
  EXPECT_EQ(ShortenWithEllipsis(L"abc", 13, narrowDots), L"");
}

TEST(ShortenWithEllipsisTest, NeverSplitsASurrogatePair) {
  // "ab" + U+1F600 as a pair + "cdef": cutting three from the end of 8 units would leave a
  // lone high surrogate after the first cut of the 5-unit rest.
  const std::wstring text = std::wstring(L"abc") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"defg";
  const std::wstring shortened = ShortenWithEllipsis(text, 7 * 6, kSeven);
  ASSERT_GE(shortened.size(), 3u);
  const std::wstring rest = shortened.substr(0, shortened.size() - 3);
  ASSERT_FALSE(rest.empty());
  EXPECT_FALSE(rest.back() >= 0xD800 && rest.back() <= 0xDBFF);
}

TEST(SplitFittingLineTest, MovesWholeWordsAndTrimsLeadingBlanks) {
  auto [line, rest] = SplitFittingLine(L"  one two three", 10, 10 + 7 * 8, kSeven);
  EXPECT_EQ(line, L"one two");
  EXPECT_EQ(rest, L" three");
  std::tie(line, rest) = SplitFittingLine(rest, 0, 100, kSeven);
  EXPECT_EQ(line, L"three");
  EXPECT_EQ(rest, L"");
  // One long word loses characters from its end.
  std::tie(line, rest) = SplitFittingLine(L"abcdefgh", 0, 7 * 3, kSeven);
  EXPECT_EQ(line, L"abc");
  EXPECT_EQ(rest, L"defgh");
}

TEST(SplitFittingLineTest, AlwaysMakesProgress) {
  for (int room : {0, -50, 3}) {
    auto [line, rest] = SplitFittingLine(L"xyz", 0, room, kSeven);
    EXPECT_EQ(line, L"x");
    EXPECT_EQ(rest, L"yz");
  }
}

struct Panel {
  InfoCaptionModel caption{L"naloInfoPanel", 23, 10, false};
  InfoCaptionModel subCaption{L"Version x", 23, 32, false};
  int stringsLeft = 200;
  std::vector<InfoStringModel> items;
  InfoPanelLayout Layout(int width, int height = 100) const {
    return LayoutInfoPanel(width, height, caption, subCaption, stringsLeft, items, FixedMeasure());
  }
};

TEST(LayoutInfoPanelTest, CaptionsRightAlignedAgainstTheWidestAndTextsAfterThem) {
  Panel p;
  p.items = {{L"Path:", L"C:\\x", 12}, {L"Date:", L"today", 28}, {L"Information:", L"info", 65, isoShowText}};
  const auto l = p.Layout(600);
  // Item 2 shows no caption, so the widest shown caption is 5 characters.
  const int c = 200 + 35;
  EXPECT_EQ(l.itemCaptions[0].rc, (Rect{c - 35, 12, c, 25}));
  EXPECT_EQ(l.itemTexts[0].rc.left, c + 6);
  EXPECT_EQ(l.itemTexts[1].rc.left, c + 6);
  EXPECT_EQ(l.itemTexts[2].rc.left, c + 6);  // the common text column
  EXPECT_TRUE(l.itemCaptions[2].rc.IsEmpty());
  for (const auto& d : l.draws) EXPECT_NE(d.text, L"Information:");
}

TEST(LayoutInfoPanelTest, WideCaptionPushesTheStringsColumn) {
  Panel p;
  p.caption.text = std::wstring(40, L'W');  // natural right: 23 + 280 + 15 = 318 > 200
  p.items = {{L"Path:", L"x", 50}};
  const auto l = p.Layout(800);
  EXPECT_EQ(l.itemCaptions[0].rc.left, 318);
  EXPECT_EQ(l.itemTexts[0].rc.left, 318 + 35 + 6);
}

TEST(LayoutInfoPanelTest, LongTextIsCutFiveBeforeTheRightEdgeWithHint) {
  Panel p;
  const std::wstring path = L"C:\\Program Files\\Nalowerk\\Some\\Very\\Long\\Folder\\Name";
  p.items = {{L"Path:", path, 12}};
  const auto l = p.Layout(400);
  const auto& info = l.itemTexts[0];
  EXPECT_TRUE(info.abbreviated);
  EXPECT_EQ(info.rc.right, 395);
  const auto drawn = std::find_if(l.draws.begin(), l.draws.end(), [](const TextDraw& d) { return d.fontId == ItemTextFontId(0); });
  ASSERT_NE(drawn, l.draws.end());
  EXPECT_TRUE(drawn->text.ends_with(L"..."));
  EXPECT_LE(drawn->at.x + 7 * static_cast<int>(drawn->text.size()), 395);
  const Point inside{info.rc.left + 3, info.rc.top + 3};
  EXPECT_EQ(InfoPanelHintAt(inside, l, p.caption, p.subCaption, p.items), path);
  EXPECT_EQ(InfoPanelHintAt({info.rc.right, info.rc.bottom}, l, p.caption, p.subCaption, p.items), path);  // edges count
  EXPECT_EQ(InfoPanelHintAt({info.rc.right + 1, info.rc.top}, l, p.caption, p.subCaption, p.items), std::nullopt);
}

TEST(LayoutInfoPanelTest, ExactFitIsNotAbbreviated) {
  Panel p;
  p.items = {{L"Path:", L"abcdef", 12}};
  const int textLeft = 200 + 35 + 6;
  const auto l = p.Layout(textLeft + 42 + 5);
  EXPECT_FALSE(l.itemTexts[0].abbreviated);
  EXPECT_EQ(InfoPanelHintAt({textLeft + 1, 15}, l, p.caption, p.subCaption, p.items), std::nullopt);
}

TEST(LayoutInfoPanelTest, CutCaptionHintJoinsCaptionAndText) {
  Panel p;
  p.stringsLeft = 0;
  p.caption.text = L"c";
  p.subCaption.text = L"s";
  p.items = {{L"A very long caption:", L"value", 12}};
  const auto l = p.Layout(100);
  ASSERT_TRUE(l.itemCaptions[0].abbreviated);
  EXPECT_EQ(InfoPanelHintAt({l.itemCaptions[0].rc.left + 1, 14}, l, p.caption, p.subCaption, p.items), L"A very long caption: value");
}

TEST(LayoutInfoPanelTest, WordWrappedSubCaptionStopsWithEllipsisAtTheBottom) {
  Panel p;
  p.subCaption = {L"one two three four five six seven eight", 23, 32, true};
  // Room: 23 .. 95 = 72 pixels = 10 characters per line; at height 57 a second line at 45
  // would pass the bottom (32 + 2 x 13 > 57), so the first line takes the rest, cut.
  const auto l = p.Layout(100, 57);
  std::vector<TextDraw> sub;
  for (const auto& d : l.draws) if (d.fontId == kSubCaptionFontId) sub.push_back(d);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].at, (Point{23, 32}));
  EXPECT_TRUE(sub[0].text.ends_with(L"..."));
  EXPECT_TRUE(l.subCaption.abbreviated);
  EXPECT_EQ(l.subCaption.rc, (Rect{23, 32, 95, 45}));
  // Taller: every line is drawn, no cut.
  const auto tall = p.Layout(100, 200);
  int lines = 0;
  for (const auto& d : tall.draws) if (d.fontId == kSubCaptionFontId) ++lines;
  EXPECT_EQ(lines, 5);  // "one two", "three four", "five six", "seven", "eight"
  EXPECT_FALSE(tall.subCaption.abbreviated);
}

// Word wrapping in a panel narrower than one character or one line: every line break search
// must still advance. A fault here shows as this test hanging (CTest's time limit ends it), not
// as a failed expectation, so the only check is that every size returns.
TEST(LayoutInfoPanelTest, TinyPanelsTerminate) {
  Panel p;
  p.caption.wordWrap = true;
  p.subCaption.wordWrap = true;
  p.items = {{L"Path:", L"x y z", 12}};
  for (int w : {0, 1, 5, 20}) {
    for (int h : {0, 1, 40}) (void)p.Layout(w, h);
  }
  SUCCEED() << "every size laid out";
}

}  // namespace
}  // namespace nalo
