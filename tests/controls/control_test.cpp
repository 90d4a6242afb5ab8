/*
 * Exercises the control layer shared by every control, through panels, bevels, buttons, labels,
 * timers and wrapped system windows. The tests cover alignment and anchors, font inheritance,
 * double buffering, destruction order and DPI scaling. They also cover modal forms, hint tooltips,
 * z-order and focus, timers, static colours, label ellipsis and wrapping, Enter and Escape keys,
 * and reparenting. Each test makes children with New on a test form. It then checks the Bounds the
 * layer computes and the real window state through Win32 calls, such as parent, style, focus and
 * tool counts.
 */
#include "controls/control.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "controls/bevel.h"
#include "controls/button.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/timer.h"
#include "controls_test_support.h"

namespace nalo {
namespace {

TEST(ControlLayerTest, AlignedChildrenFillTheParentInOrder) {
  auto form = test::MakeForm(400, 300);
  auto* left = New<Panel>(*form, form.get());
  left->SetBounds(0, 0, 150, 10);
  left->SetAlign(alLeft);
  auto* bottom = New<Panel>(*form, form.get());
  bottom->SetBounds(0, 0, 10, 35);
  bottom->SetAlign(alBottom);
  auto* client = New<Panel>(*form, form.get());
  client->SetAlign(alClient);
  // Rect holds left, top, right and bottom, while RectOf takes x, y, width and height. The
  // 35-pixel bottom band spans the full 400-pixel width. The 150-pixel left strip stops above it
  // at 265, and the client panel takes the rest.
  EXPECT_EQ(bottom->Bounds(), (Rect{0, 265, 400, 300}));
  EXPECT_EQ(left->Bounds(), (Rect{0, 0, 150, 265}));
  EXPECT_EQ(client->Bounds(), (Rect{150, 0, 400, 265}));
  // GetWindowRect gives screen coordinates, and MapWindowPoints converts both corners into the
  // form's client coordinates.
  RECT r{};
  ::GetWindowRect(client->Handle(), &r);
  ::MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(FromRECT(r), client->Bounds());  // the window follows

  form->SetClientSize(500, 400);
  // Growing the client area to 500 x 400 moves the bottom band to 365..400 and widens the client
  // panel.
  EXPECT_EQ(bottom->Bounds(), (Rect{0, 365, 500, 400}));
  EXPECT_EQ(client->Bounds(), (Rect{150, 0, 500, 365}));
  bottom->Hide();
  // A hidden aligned child takes no space, so the client panel reaches the bottom edge.
  EXPECT_EQ(client->Bounds(), (Rect{150, 0, 500, 400}));
}

TEST(ControlLayerTest, AnchorsFollowTheParentsSize) {
  auto form = test::MakeForm(400, 300);
  auto* stretch = New<TNaloBevel>(*form, form.get());
  stretch->SetBounds(10, 10, 100, 50);
  stretch->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto* corner = New<TNaloButton>(*form, form.get());
  corner->SetBounds(300, 260, 75, 23);
  corner->SetAnchors(akRight | akBottom);
  form->SetClientSize(500, 350);
  // The client grows by 100 x 50. The stretch bevel, anchored on all four sides, keeps its
  // margins, so right 110 becomes 210 and bottom 60 becomes 110. The corner button keeps its size
  // and moves by the same delta, from 300, 260 to 400, 310.
  EXPECT_EQ(stretch->Bounds(), (Rect{10, 10, 210, 110}));
  EXPECT_EQ(corner->Bounds(), RectOf(400, 310, 75, 23));
  form->SetClientSize(400, 300);
  // Shrinking back restores the original bounds, so the anchor margins survive a round trip.
  EXPECT_EQ(stretch->Bounds(), RectOf(10, 10, 100, 50));
}

TEST(ControlLayerTest, ParentFontFlowsUntilAChildSetsItsOwn) {
  auto form = test::MakeForm();
  auto* panel = New<Panel>(*form, form.get());
  auto* button = New<TNaloButton>(*form, panel);
  EXPECT_TRUE(button->ParentFont());
  form->GetFont().SetName(L"Verdana");
  form->GetFont().SetHeight(-15);
  // The panel and the button both inherit the form's font through the parent chain.
  EXPECT_EQ(panel->GetFont().Name(), L"Verdana");
  EXPECT_EQ(button->GetFont().Height(), -15);
  button->GetFont().SetHeight(-20);
  // Changing the button's own font breaks the inheritance, so the next change on the form no
  // longer reaches it.
  EXPECT_FALSE(button->ParentFont());
  form->GetFont().SetHeight(-9);
  EXPECT_EQ(panel->GetFont().Height(), -9);
  EXPECT_EQ(button->GetFont().Height(), -20);
  // Turning ParentFont back on adopts the parent's current height, -9, at once.
  button->SetParentFont(true);
  EXPECT_EQ(button->GetFont().Height(), -9);
  // The window got the font too.
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(button->Handle(), WM_GETFONT, 0, 0)), button->GetFont().Handle());
}

TEST(ControlLayerTest, DoubleBufferedWindowPaintsGraphicChildren) {
  auto form = test::MakeForm(120, 80);
  auto* panel = New<Panel>(*form, form.get());
  panel->SetBounds(0, 0, 120, 80);
  panel->SetColor(MakeColor(0, 200, 0));
  panel->SetDoubleBuffered(true);
  auto* bevel = New<TNaloBevel>(*form, panel);
  bevel->SetBounds(10, 10, 20, 20);
  bevel->SetColor(MakeColor(200, 0, 0));
  MemoryBitmap b(120, 80);
  ::SendMessageW(panel->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(b.Dc()), PRF_CLIENT);
  EXPECT_EQ(b.Pixel(5, 5), RGB(0, 200, 0));
  EXPECT_EQ(b.Pixel(10, 10), RGB(200, 0, 0));
  EXPECT_EQ(b.Pixel(29, 29), RGB(200, 0, 0));
  // (20, 20) is inside the bevel's outline, so the panel's green shows through.
  EXPECT_EQ(b.Pixel(20, 20), RGB(0, 200, 0));
  // Through the form, windowed children are rendered at their place.
  MemoryBitmap whole(120, 80);
  form->PaintTo(whole.Dc(), 0, 0);
  EXPECT_EQ(whole.Pixel(10, 10), RGB(200, 0, 0));
}

TEST(ControlLayerTest, DestroyingParentsAndChildrenInAnyOrderIsSafe) {
  auto form = test::MakeForm();
  auto panel = std::make_unique<Panel>(form.get());
  panel->HandleNeeded();
  auto child = std::make_unique<TNaloButton>(panel.get());
  child->HandleNeeded();
  HWND childWindow = child->Handle();
  // Destroying the panel also destroys the child's window. The child object stays alive without a
  // handle and with its parent cleared.
  panel.reset();  // the child's window goes with its parent's
  EXPECT_FALSE(::IsWindow(childWindow));
  EXPECT_FALSE(child->HandleAllocated());
  EXPECT_EQ(child->Parent(), nullptr);
  child.reset();
  // Both objects removed themselves from their parents' lists, so the form has no children left.
  EXPECT_TRUE(form->Children().empty());
}

TEST(ControlLayerTest, ChildScalesWithForm) {
  auto form = test::MakeForm(400, 300);
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetBounds(10, 20, 75, 23);
  const int fontHeight = form->GetFont().Height();
  form->ScaleTo(form->CurrentPixelsPerInch() * 3 / 2);
  // The ratio is 3/2, with halves rounded up. So 10, 20, 75, 23 becomes 15, 30, 113, 35, because
  // 75 x 1.5 = 112.5 and 23 x 1.5 = 34.5.
  EXPECT_EQ(button->Bounds(), RectOf(15, 30, 113, 35));
  EXPECT_EQ(form->ClientSize(), (Size{600, 450}));
  EXPECT_EQ(form->GetFont().Height(), MulDivRound(fontHeight, 3, 2));
  EXPECT_EQ(button->GetFont().Height(), form->GetFont().Height());
  EXPECT_EQ(button->PixelsPerInch(), form->CurrentPixelsPerInch());
}

}  // namespace
}  // namespace nalo

namespace nalo {
namespace {

TEST(ControlLayerTest, ModalFormEndsWithTheButtonsModalResult) {
  auto owner = test::MakeForm();
  owner->ShowForm();
  Form dialog;
  dialog.SetClientSize(200, 100);
  auto* ok = New<TNaloButton>(dialog, &dialog);
  ok->SetModalResult(1);
  ok->SetBounds(10, 10, 75, 23);
  bool ownerEnabledDuringClick = true;
  ok->OnClick = [&](Control&) { ownerEnabledDuringClick = ::IsWindowEnabled(owner->Handle()) != FALSE; };
  // The click is posted, so it arrives inside the modal loop.
  ::PostMessageW(ok->Handle(), BM_CLICK, 0, 0);
  // The button's ModalResult of 1 ends the loop and becomes the return value.
  EXPECT_EQ(dialog.ShowModal(), 1);
  EXPECT_FALSE(ownerEnabledDuringClick);
  EXPECT_FALSE(::IsWindowVisible(dialog.Handle()));
  // After the modal loop ends, the dialog is hidden and the owner is enabled again.
  EXPECT_TRUE(::IsWindowEnabled(owner->Handle()));
  // Closing the dialog counts as Cancel.
  ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.ShowModal(), 2);
}

TEST(ControlLayerTest, HintsOfWindowedControlsReachTheFormsTooltip) {
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetHint(L"Goes to the next page");
  button->SetShowHint(true);
  HWND tooltip = form->TooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  // Turning ShowHint on registers one tool with the form's tooltip window, and turning it off
  // removes it.
  EXPECT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  button->SetShowHint(false);
  EXPECT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

}  // namespace
}  // namespace nalo

namespace nalo {
namespace {

TEST(ControlLayerTest, BringToFrontAndFocusInsideAContainer) {
  auto form = test::MakeForm();
  form->ShowForm();
  auto* first = New<Panel>(*form, form.get());
  auto* second = New<Panel>(*form, form.get());
  first->SetBounds(0, 0, 100, 100);
  second->SetBounds(0, 0, 100, 100);
  first->BringToFront();
  EXPECT_EQ(form->Children().back(), first);
  // GW_CHILD returns the topmost child window, so the front of the z-order matches the end of the
  // Children list.
  EXPECT_EQ(::GetWindow(form->Handle(), GW_CHILD), first->Handle());
  auto* button = New<TNaloButton>(*form, second);
  button->SetBounds(5, 5, 75, 23);
  // SelectFirst focuses the first focusable control inside the container.
  ASSERT_TRUE(second->SelectFirst());
  EXPECT_TRUE(button->Focused());
  EXPECT_TRUE(second->ContainsFocus());
  EXPECT_FALSE(first->ContainsFocus());
  // The first panel has no focusable child, so SelectFirst fails.
  EXPECT_FALSE(first->SelectFirst());  // nothing to focus
  form->Hide();
}

TEST(ControlLayerTest, TimerTicksThroughTheMessageLoop) {
  Timer timer;
  int ticks = 0;
  timer.OnTimer = [&](Timer& t) {
    if (++ticks == 2) t.SetEnabled(false);
  };
  timer.SetInterval(1);
  timer.SetEnabled(true);
  MSG msg;
  // Ends after the second tick, when the handler switches the timer off.
  while (timer.Enabled() && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace nalo

namespace nalo {
namespace {

TEST(ControlLayerTest, StaticTextDrawsOnItsParentsColour) {
  auto form = test::MakeForm(200, 100);
  auto* page = New<Panel>(*form, form.get());
  page->SetBounds(0, 0, 200, 100);
  page->SetColor(kClWhite);
  auto* text = New<SystemControl>(*form, page, L"STATIC", SS_LEFT);
  text->SetBounds(10, 10, 150, 30);
  text->SetCaption(L"x");
  MemoryBitmap b(200, 100);
  // The bitmap starts as RGB(1, 2, 3), so a white pixel proves the panel painted that spot.
  b.Fill(RGB(1, 2, 3));
  form->PaintTo(b.Dc(), 0, 0);
  // (150, 35) lies inside the static's 150 x 30 rectangle at (10, 10) but past its one-letter
  // text. It shows the panel's white while the static follows its parent's colour.
  EXPECT_EQ(b.Pixel(150, 35), RGB(255, 255, 255));  // the static's empty area
  text->SetColor(MakeColor(0, 0, 200));
  // Setting an own colour switches ParentColor off, so the static paints its whole area blue.
  EXPECT_FALSE(text->ParentColor());
  form->PaintTo(b.Dc(), 0, 0);
  EXPECT_EQ(b.Pixel(150, 35), RGB(0, 0, 200));
  EXPECT_EQ(b.Pixel(9, 35), RGB(255, 255, 255));  // only within the static
}

TEST(ControlLayerTest, LabelCutsWithAnEllipsis) {
  auto form = test::MakeForm(300, 100);
  form->SetColor(kClWhite);
  auto* label = New<Label>(*form, form.get());
  label->SetBounds(0, 0, 60, 16);
  label->SetCaption(L"A rather long text that does not fit");
  label->SetEllipsis(Ellipsis::kEnd);
  auto full = std::make_unique<MemoryBitmap>(300, 16);
  full->Fill(RGB(255, 255, 255));
  label->PaintTo(full->Dc(), 0, 0);
  // Nothing is drawn beyond the label, and "..." ends it: the last drawn column is near the edge.
  for (int x = 60; x < 300; ++x) {
    for (int y = 0; y < 16; ++y) ASSERT_EQ(full->Pixel(x, y), RGB(255, 255, 255));
  }
  EXPECT_TRUE(label->DrawFlags() & DT_END_ELLIPSIS);
  label->SetWordWrap(true);
  EXPECT_TRUE(label->DrawFlags() & DT_WORDBREAK);
  // Word wrap swaps single-line drawing for word breaks while keeping the end ellipsis.
  EXPECT_FALSE(label->DrawFlags() & DT_SINGLELINE);
}

}  // namespace
}  // namespace nalo

namespace nalo {
namespace {

TEST(ControlLayerTest, WrappedLabelCutsItsLastVisibleLine) {
  auto form = test::MakeForm(300, 100);
  auto* label = New<Label>(*form, form.get());
  label->SetWordWrap(true);
  label->SetEllipsis(Ellipsis::kEnd);
  label->SetCaption(L"one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
  label->SetBounds(0, 0, 80, 30);
  MemoryBitmap probe(10, 10);
  ::SelectObject(probe.Dc(), label->GetFont().Handle());
  TEXTMETRICW tm{};
  ::GetTextMetricsW(probe.Dc(), &tm);
  // A height of two and a half lines leaves a half line that must not show a partial third line.
  label->SetHeight(tm.tmHeight * 2 + tm.tmHeight / 2);  // two and a half lines
  MemoryBitmap b(80, label->Height());
  b.Fill(RGB(255, 255, 255));
  label->PaintTo(b.Dc(), 0, 0);
  // No pixel of a third line: the rows below two lines stay blank.
  for (int y = tm.tmHeight * 2; y < label->Height(); ++y) {
    for (int x = 0; x < 80; ++x) ASSERT_EQ(b.Pixel(x, y), RGB(255, 255, 255)) << x << "," << y;
  }
  bool secondLineDrawn = false;
  for (int x = 0; x < 80 && !secondLineDrawn; ++x) {
    // At least one pixel in the second line's band must be drawn, so the label did not simply draw
    // nothing.
    for (int y = tm.tmHeight; y < tm.tmHeight * 2; ++y) secondLineDrawn |= b.Pixel(x, y) != RGB(255, 255, 255);
  }
  EXPECT_TRUE(secondLineDrawn);
}

}  // namespace
}  // namespace nalo

namespace nalo {
namespace {

TEST(ControlLayerTest, EnterAndEscapeClickTheDefaultAndCancelButtons) {
  auto form = test::MakeForm(300, 200);
  form->ShowForm();
  auto* bar = New<Panel>(*form, form.get());
  bar->SetBounds(0, 150, 300, 50);
  auto* next = New<TNaloButton>(*form, bar);
  next->SetBounds(100, 10, 75, 27);
  next->SetDefault(true);
  auto* cancel = New<TNaloButton>(*form, bar);
  cancel->SetBounds(200, 10, 75, 27);
  cancel->SetCancel(true);
  auto* edit = New<SystemControl>(*form, form.get(), L"EDIT", WS_TABSTOP | WS_BORDER);
  edit->SetBounds(10, 10, 100, 22);
  int nextClicks = 0, cancelClicks = 0;
  next->OnClick = [&](Control&) { ++nextClicks; };
  cancel->OnClick = [&](Control&) { ++cancelClicks; };
  edit->SetFocus();
  if (!edit->Focused()) GTEST_SKIP() << "no focus on this display";
  auto press = [&](WPARAM key) {
    // The WM_KEYDOWN must be taken by the dialog manager. The matching WM_CHAR goes through the
    // same path, as a real keystroke sends both.
    MSG msg{edit->Handle(), WM_KEYDOWN, key, 0, 0, {0, 0}};
    EXPECT_TRUE(::IsDialogMessageW(form->Handle(), &msg));
    msg.message = WM_CHAR;
    ::IsDialogMessageW(form->Handle(), &msg);
  };
  // Enter clicks the default button even though the edit has focus, and Escape clicks the cancel
  // button.
  press(VK_RETURN);
  EXPECT_EQ(nextClicks, 1);
  press(VK_ESCAPE);
  EXPECT_EQ(cancelClicks, 1);
  next->Disable();
  // A disabled default button ignores Enter, so the count stays at 1.
  press(VK_RETURN);
  EXPECT_EQ(nextClicks, 1);
  form->Hide();
}

}  // namespace
}  // namespace nalo

namespace nalo {
namespace {

TEST(ControlLayerTest, ReparentingMovesTheWindow) {
  auto form = test::MakeForm();
  auto* left = New<Panel>(*form, form.get());
  auto* right = New<Panel>(*form, form.get());
  auto* button = New<TNaloButton>(*form, left);
  ASSERT_EQ(::GetParent(button->Handle()), left->Handle());
  // SetParent moves the real window under the new parent's window and updates both Children lists.
  button->SetParent(right);
  EXPECT_EQ(::GetParent(button->Handle()), right->Handle());
  EXPECT_EQ(left->Children().size(), 0u);
  ASSERT_EQ(right->Children().size(), 1u);
  // A panel without a parent never gets a window.
  Panel loose(nullptr);  // no window yet
  button->SetParent(&loose);
  // Moving the button under the windowless panel destroys the button's window.
  EXPECT_FALSE(button->HandleAllocated());
  button->SetParent(right);
  // HandleNeeded creates the button's window again, this time under the right panel's window.
  button->HandleNeeded();
  EXPECT_EQ(::GetParent(button->Handle()), right->Handle());
}

}  // namespace
}  // namespace nalo
