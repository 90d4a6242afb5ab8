/*
 * Exercises the info panel: a gradient strip along its top, a caption and sub-caption, and a list
 * of named items, each with a caption and a text, laid out in columns. PanelFixture puts a 300 x
 * 85 panel at the origin of a 500 x 200 form. Painting records each text's rectangle, and whether
 * it was abbreviated, in its paint info. The hint checks read those records, so each test paints
 * before it moves the mouse. Mouse messages go to the form's window in form coordinates, and the
 * tests observe the panel through HintWindow and its handlers.
 */
#include "controls/info_panel.h"

#include <gtest/gtest.h>

#include "controls/gradient.h"
#include "controls_test_support.h"

namespace nalo {
namespace {

struct PanelFixture : ::testing::Test {
  // Initialised before SetUp runs, so the form exists when the panel is made on it.
  std::unique_ptr<Form> form = test::MakeForm(500, 200);
  TNaloInfoPanel* panel = nullptr;
  void SetUp() override {
    panel = New<TNaloInfoPanel>(*form, form.get());
    panel->SetBounds(0, 0, 300, 85);
  }
  // Paints the panel into a bitmap (which also records where each text went).
  std::unique_ptr<MemoryBitmap> Paint() { return test::Render(*panel); }
  // Add gives the item a default name, caption and text (see Defaults); this helper overrides all
  // of them except the text.
  TNaloInfoString& AddString(const std::wstring& name, const std::wstring& caption, int top) {
    TNaloInfoString& s = panel->Strings().Add();
    s.SetName(name);
    s.SetCaption(caption);
    s.SetTop(top);
    return s;
  }
  // Adds the panel's position, so x and y are panel coordinates. SendMessageW returns only after
  // the form has handled the move.
  void MoveMouse(int x, int y) {
    ::SendMessageW(form->Handle(), WM_MOUSEMOVE, 0, test::PointParam(panel->Left() + x, panel->Top() + y));
  }
};

TEST_F(PanelFixture, Defaults) {
  EXPECT_EQ(panel->ColorFrom(), 15391180u);
  EXPECT_EQ(panel->ColorTo(), 16512497u);
  EXPECT_EQ(panel->GradientWidth(), 4);
  EXPECT_EQ(panel->Caption().Text(), L"naloInfoPanel");
  EXPECT_EQ(panel->Caption().GetFont().Size(), 10);
  EXPECT_EQ(panel->SubCaption().Text(), L"Version x");
  EXPECT_EQ(panel->SubCaption().Top(), 32);
  EXPECT_EQ(panel->SubCaption().GetFont().Color(), 7956314u);
  EXPECT_EQ(panel->Strings().Left(), 200);
  // Add numbers its defaults from 1 in the order of adding. The tops step by 22 from 10: 10, 32,
  // 54.
  for (int i = 1; i <= 3; ++i) {
    TNaloInfoString& s = panel->Strings().Add();
    EXPECT_EQ(s.Caption(), L"Caption" + std::to_wstring(i) + L":");
    EXPECT_EQ(s.Text(), L"Text" + std::to_wstring(i));
    EXPECT_EQ(s.Name(), L"naloInfoString" + std::to_wstring(i));
    EXPECT_EQ(s.Top(), 10 + (i - 1) * 22);  // caption top, sub-caption top, then the same step
    EXPECT_EQ(s.TextFont().Color(), 5978398u);
    EXPECT_EQ(s.CaptionFont().Color(), 7956314u);
    EXPECT_EQ(s.Options(), isoShowCaption | isoShowText);
  }
  // A panel made without an owner keeps its default size of 150 x 65, unlike the fixture's panel,
  // which SetBounds resized.
  TNaloInfoPanel fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 150);
  EXPECT_EQ(fresh.Height(), 65);
}

TEST_F(PanelFixture, TopStripRunsFromColorFromToColorTo) {
  // The fallback draws exact bands. Rows 0 and 3 of the 4-pixel-high strip must therefore be
  // exactly ColorFrom and ColorTo, and row 1 must not yet be ColorTo.
  ScopedGradientFillOverride fallback(nullptr);
  panel->SetColorFrom(MakeColor(10, 20, 30));
  panel->SetColorTo(MakeColor(250, 240, 230));
  panel->SetGradientWidth(4);
  auto b = Paint();
  EXPECT_EQ(b->Pixel(3, 0), RGB(10, 20, 30));
  EXPECT_EQ(b->Pixel(3, 3), RGB(250, 240, 230));
  EXPECT_NE(b->Pixel(3, 1), RGB(250, 240, 230));
  EXPECT_EQ(b->Pixel(3, 60), RGB(250, 240, 230));  // background
  // Equal colours: the strip is a plain fill.
  panel->SetColorFrom(MakeColor(250, 240, 230));
  b = Paint();
  for (int y = 0; y < 4; ++y) EXPECT_EQ(b->Pixel(150, y), RGB(250, 240, 230));
}

// The path is far wider than the 300-pixel panel, so its text is cut with an ellipsis and its
// rectangle ends at 295. Columns 295 to 299 must keep the panel's background over the full height
// of the text.
TEST_F(PanelFixture, LongPathEndsInEllipsisFiveBeforeTheEdgeAndShowsAHint) {
  panel->SetShowAdvancedHint(true);
  const std::wstring path = L"C:\\Program Files (x86)\\Nalowerk\\Drivers\\CAN\\Very\\Long\\Folder\\Name\\file.sys";
  TNaloInfoString& item = AddString(L"pisPath", L"Path:", 40);
  item.SetText(path);
  auto b = Paint();
  const auto& info = item.TextPaintInfo();
  EXPECT_TRUE(info.abbreviated);
  EXPECT_EQ(info.rc.right, 295);
  // Nothing of the text is drawn in the last five pixels.
  for (int y = info.rc.top; y < info.rc.bottom; ++y) {
    for (int x = 295; x < 300; ++x) ASSERT_EQ(b->Pixel(x, y), RGB(241, 245, 251)) << x << "," << y;
  }
  EXPECT_EQ(panel->HintWindow(), nullptr);
  // A point 10 pixels right of and 2 below the corner of the text rectangle lies on the
  // abbreviated text.
  const int mx = info.rc.left + 10, my = info.rc.top + 2;
  MoveMouse(mx, my);
  ASSERT_NE(panel->HintWindow(), nullptr);
  EXPECT_EQ(panel->AdvancedHintText(), path);
  wchar_t text[512] = {};
  ::GetWindowTextW(panel->HintWindow(), text, 512);
  EXPECT_EQ(std::wstring(text), path);
  RECT hint{};
  ::GetWindowRect(panel->HintWindow(), &hint);
  // The hint is expected 22 pixels below the mouse point, with the point converted from the form's
  // client area to the screen. It must also be at most 600 wide.
  POINT expected{panel->Left() + mx, panel->Top() + my + 22};
  ::ClientToScreen(form->Handle(), &expected);
  EXPECT_EQ(hint.left, expected.x);
  EXPECT_EQ(hint.top, expected.y);
  EXPECT_LE(hint.right - hint.left, 600);
  EXPECT_TRUE(::IsWindowVisible(panel->HintWindow()));
  // Same text: the window only moves.
  HWND same = panel->HintWindow();
  // Three pixels further along the same text keep the same hint window and move it by three.
  MoveMouse(mx + 3, my);
  EXPECT_EQ(panel->HintWindow(), same);
  ::GetWindowRect(panel->HintWindow(), &hint);
  EXPECT_EQ(hint.left, expected.x + 3);
  // Off the text: the hint goes.
  MoveMouse(5, 80);
  EXPECT_EQ(panel->HintWindow(), nullptr);
  EXPECT_TRUE(panel->AdvancedHintText().empty());
}

// The first paint, 600 wide, measures where the whole text ends. A width of textRight + 5 puts the
// limit exactly on that edge, so nothing is cut and no hint comes. A width of textRight + 4 makes
// the limit one pixel short, so the text is abbreviated and the hint carries the full text.
TEST_F(PanelFixture, ExactlyFittingTextGivesNoHint) {
  panel->SetShowAdvancedHint(true);
  TNaloInfoString& item = AddString(L"pisDate", L"Date:", 40);
  item.SetText(L"2026-12-13");
  panel->SetBounds(0, 0, 600, 85);
  Paint();
  const int textRight = item.TextPaintInfo().rc.right;
  // The text ends exactly at the right limit (client width - 5).
  panel->SetBounds(0, 0, textRight + 5, 85);
  Paint();
  EXPECT_FALSE(item.TextPaintInfo().abbreviated);
  EXPECT_EQ(item.TextPaintInfo().rc.right, textRight);
  MoveMouse(item.TextPaintInfo().rc.left + 2, item.TextPaintInfo().rc.top + 2);
  EXPECT_EQ(panel->HintWindow(), nullptr);
  // One pixel less and it is cut.
  panel->SetBounds(0, 0, textRight + 4, 85);
  Paint();
  EXPECT_TRUE(item.TextPaintInfo().abbreviated);
  MoveMouse(item.TextPaintInfo().rc.left + 2, item.TextPaintInfo().rc.top + 2);
  EXPECT_NE(panel->HintWindow(), nullptr);
  EXPECT_EQ(panel->AdvancedHintText(), L"2026-12-13");
}

// Two things remove the hint. One is WM_MOUSELEAVE sent to the form. The other is switching the
// option off, which takes the window away at once, without a further mouse move.
TEST_F(PanelFixture, HintGoesWhenTheMouseLeavesOrTheOptionIsSwitchedOff) {
  panel->SetShowAdvancedHint(true);
  TNaloInfoString& item = AddString(L"pisPath", L"Path:", 40);
  item.SetText(std::wstring(200, L'x'));
  Paint();
  const Rect rc = item.TextPaintInfo().rc;
  MoveMouse(rc.left + 2, rc.top + 2);
  ASSERT_NE(panel->HintWindow(), nullptr);
  ::SendMessageW(form->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(panel->HintWindow(), nullptr);
  MoveMouse(rc.left + 2, rc.top + 2);
  ASSERT_NE(panel->HintWindow(), nullptr);
  panel->SetShowAdvancedHint(false);
  EXPECT_EQ(panel->HintWindow(), nullptr);
}

// Without ShowAdvancedHint, an abbreviated text shows no hint. Switching it on also switches the
// standard ShowHint off.
TEST_F(PanelFixture, NoHintWithoutShowAdvancedHint) {
  TNaloInfoString& item = AddString(L"pisPath", L"Path:", 40);
  item.SetText(std::wstring(200, L'x'));
  Paint();
  MoveMouse(item.TextPaintInfo().rc.left + 2, item.TextPaintInfo().rc.top + 2);
  EXPECT_EQ(panel->HintWindow(), nullptr);
  panel->SetShowHint(true);
  panel->SetShowAdvancedHint(true);
  EXPECT_FALSE(panel->ShowHint());  // the standard hint goes off
}

// Names match whatever their case. A name that no item has changes nothing, and GetItem returns
// nullptr for indexes outside 0..1 instead of failing.
TEST_F(PanelFixture, SetTextByNameIgnoresCase) {
  AddString(L"pisPath", L"Path:", 12);
  AddString(L"pisInfo", L"Information:", 65);
  panel->Strings().SetText(L"PISPATH", L"D:\\x");
  EXPECT_EQ(panel->Strings().GetItem(0)->Text(), L"D:\\x");
  panel->Strings().SetText(L"pisNothing", L"changed");
  EXPECT_EQ(panel->Strings().GetItem(0)->Text(), L"D:\\x");
  EXPECT_EQ(panel->Strings().GetItem(1)->Text(), L"Text2");
  panel->Strings().SetTextAndColor(L"pisinfo", L"outdated", 1578458);
  EXPECT_EQ(panel->Strings().GetItem(1)->Text(), L"outdated");
  EXPECT_EQ(panel->Strings().GetItem(1)->TextFont().Color(), 1578458u);
  panel->Strings().SetCaption(L"PisInfo", L"Info:");
  EXPECT_EQ(panel->Strings().GetItem(1)->Caption(), L"Info:");
  EXPECT_EQ(panel->Strings().GetItem(5), nullptr);
  EXPECT_EQ(panel->Strings().GetItem(-1), nullptr);
}

// A text-only item gets an empty caption rectangle, yet its text starts in the same column as a
// captioned item's text. That column lies 6 pixels right of the captioned item's caption.
TEST_F(PanelFixture, TextOnlyItemUsesTheCommonColumn) {
  TNaloInfoString& path = AddString(L"pisPath", L"Path:", 12);
  TNaloInfoString& info = AddString(L"pisInfo", L"Information:", 65);
  info.SetOptions(isoShowText);
  panel->SetBounds(0, 0, 450, 85);
  Paint();
  EXPECT_EQ(info.TextPaintInfo().rc.left, path.TextPaintInfo().rc.left);
  EXPECT_TRUE(info.CaptionPaintInfo().rc.IsEmpty());
  EXPECT_EQ(path.CaptionPaintInfo().rc.right + 6, path.TextPaintInfo().rc.left);
}

// The item column normally starts at Strings().Left, 200. A panel caption that ends further right
// pushes the items' captions to at least its right edge.
TEST_F(PanelFixture, WideCaptionPushesTheColumn) {
  TNaloInfoString& path = AddString(L"pisPath", L"Path:", 50);
  panel->SetBounds(0, 0, 800, 85);
  Paint();
  const int before = path.CaptionPaintInfo().rc.left;
  panel->Caption().SetText(L"A caption much wider than two hundred pixels in this font");
  Paint();
  const Rect& caption = panel->Caption().TextPaintInfo().rc;
  EXPECT_GT(caption.right, 200);
  EXPECT_GE(path.CaptionPaintInfo().rc.left, caption.right);
  EXPECT_GT(path.CaptionPaintInfo().rc.left, before);
}

// ChangeScale(144, 96) multiplies by 1.5: caption top 10 becomes 15, sub-caption top 32 becomes
// 48, item top 12 becomes 18 and width 300 becomes 450. Strings().Left stays at 200.
TEST_F(PanelFixture, ScalingMovesCaptionsAndItemsButNotTheColumn) {
  AddString(L"pisPath", L"Path:", 12);
  const int captionHeight = panel->Caption().GetFont().Height();
  panel->ChangeScale(144, 96);
  EXPECT_EQ(panel->Caption().Left(), 35);  // 34.5
  EXPECT_EQ(panel->Caption().Top(), 15);
  EXPECT_EQ(panel->SubCaption().Top(), 48);
  EXPECT_EQ(panel->Strings().GetItem(0)->Top(), 18);
  EXPECT_EQ(panel->Strings().Left(), 200);
  EXPECT_EQ(panel->Caption().GetFont().Height(), MulDivRound(captionHeight, 144, 96));
  EXPECT_EQ(panel->Width(), 450);
}

// With the panel at (20, 30), form point (25, 40) arrives as (5, 10). A click counts only when the
// button goes down and comes up over the panel. Point (5, 5) lies left of the panel, so the second
// press gives no click.
TEST_F(PanelFixture, MouseMoveAndClickReachTheHandlers) {
  int moves = 0, clicks = 0;
  Point last;
  panel->OnMouseMove = [&](Control&, int x, int y) { ++moves; last = {x, y}; };
  panel->OnClick = [&](Control&) { ++clicks; };
  panel->SetBounds(20, 30, 300, 85);
  ::SendMessageW(form->Handle(), WM_MOUSEMOVE, 0, test::PointParam(25, 40));
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(last, (Point{5, 10}));
  ::SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, test::PointParam(25, 40));
  ::SendMessageW(form->Handle(), WM_LBUTTONUP, 0, test::PointParam(26, 41));
  EXPECT_EQ(clicks, 1);
  ::SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, test::PointParam(25, 40));
  ::SendMessageW(form->Handle(), WM_LBUTTONUP, 0, test::PointParam(5, 5));  // released outside
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace nalo
