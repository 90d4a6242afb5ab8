// The wizard control driven through its API and its windows' messages.
#include "controls/wizard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/panel.h"
#include "dpi_child.h"
#include "controls_test_support.h"
#include "core/error.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

// Makes a form of the given client size with a wizard on it, adds pageCount pages, then calls
// Loaded. AddPage activates each new page, so without Loaded the last page would be active. Loaded
// makes page 0 active (see AddPageNamesAndActivatesTheNewPage); with no pages, none is active.
struct WizardFixture {
  std::unique_ptr<Form> form;
  TNaloWizard* wizard = nullptr;
  std::vector<TNaloWizardPage*> pages;

  explicit WizardFixture(int pageCount, int width = 784, int height = 561) {
    form = test::MakeForm(width, height);
    wizard = New<TNaloWizard>(*form, form.get());
    for (int i = 0; i < pageCount; ++i) pages.push_back(wizard->AddPage());
    wizard->Loaded();
  }
};

// Clicks a navigation button the way the system does: BM_CLICK to its window.
void Click(TNaloWizard& wizard, TNaloWizardButtonKind kind) {
  ::SendMessageW(wizard.Button(kind).Button().Handle(), BM_CLICK, 0, 0);
}

// Returns the NaloError message thrown by action, or "(nothing raised)" so that a missing throw
// shows in the failure output. Exceptions of other types pass through.
std::wstring ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const NaloError& e) {
    return e.Message();
  }
  return L"(nothing raised)";
}

// With no pages, the wizard fills the 784 x 561 client. It has a 150-wide step list reaching down
// to the button bar, a 35-high bar across the bottom, and a 50-high title band right of the step
// list. The six buttons are hidden, and only Next is the default.
TEST(WizardTest, StartsWithItsRegionsAndSixHiddenButtons) {
  WizardFixture f(0);
  TNaloWizard& w = *f.wizard;
  EXPECT_EQ(w.Bounds(), RectOf(0, 0, 784, 561));
  EXPECT_EQ(w.PageIndex(), -1);
  EXPECT_EQ(w.ActivePage(), nullptr);
  EXPECT_EQ(w.StepList().Bounds(), RectOf(0, 0, 150, 561 - 35));
  EXPECT_EQ(w.ButtonsHeight(), 35);
  EXPECT_EQ(w.ButtonBar().Bounds(), RectOf(0, 561 - 35, 784, 35));
  EXPECT_EQ(w.TitleBand().Bounds(), RectOf(150, 0, 784 - 150, 50));
  // Both arrays are indexed by button kind, so their order follows bkStart to bkHelp.
  const wchar_t* names[] = {L"StartButton", L"BackButton", L"NextButton", L"FinishButton", L"btnCancel", L"HelpButton"};
  const wchar_t* captions[] = {L"&Start", L"&Back", L"&Next", L"&Finish", L"&Cancel", L"&Help"};
  for (int k = bkStart; k <= bkHelp; ++k) {
    TNaloWizardCustomButton& b = w.Button(k).Button();
    EXPECT_EQ(b.Name(), names[k]);
    EXPECT_EQ(b.Caption(), captions[k]);
    EXPECT_FALSE(b.Visible()) << k;
    EXPECT_EQ(b.Default(), k == bkNext) << k;
  }
}

// Each new page is named from its position and becomes active and visible, while the previous one
// is hidden. The page fills the area between the title band and the bar: it starts at (150, 50)
// and is 784 − 150 wide and 561 − 50 − 35 high.
TEST(WizardTest, AddPageNamesAndActivatesTheNewPage) {
  WizardFixture f(0);
  TNaloWizardPage* first = f.wizard->AddPage();
  TNaloWizardPage* second = f.wizard->AddPage();
  EXPECT_EQ(first->Title(), L"Page 1");
  EXPECT_EQ(first->SubTitle(), L"Subtitle of Page 1");
  EXPECT_EQ(first->Caption(), L"Page 1");
  EXPECT_EQ(second->Title(), L"Page 2");
  EXPECT_EQ(f.wizard->ActivePage(), second);
  EXPECT_EQ(f.wizard->PageIndex(), 1);
  EXPECT_FALSE(first->Visible());
  EXPECT_TRUE(second->Visible());
  EXPECT_EQ(second->Bounds(), RectOf(150, 50, 784 - 150, 561 - 50 - 35));
  // Loading shows page 0 whatever page was active before.
  f.wizard->Loaded();
  EXPECT_EQ(f.wizard->ActivePage(), first);
}

// Clicks stop at the first and last page without raising their click event, while NextPage and
// PreviousPage wrap round and raise no click event. The three moves made by clicking each raise
// one changing and one changed event, hence the counts of 3 and 3.
TEST(WizardTest, NextAndBackMoveOnePageAndStopAtTheEnds) {
  WizardFixture f(3);
  TNaloWizard& w = *f.wizard;
  int nextEvents = 0, backEvents = 0, changing = 0, changed = 0;
  w.OnButtonNextClick = [&](TNaloWizard&, bool&) { ++nextEvents; };
  w.OnButtonBackClick = [&](TNaloWizard&, bool&) { ++backEvents; };
  w.OnPageChanging = [&](TNaloWizard&, TNaloWizardPage*&) { ++changing; };
  w.OnPageChanged = [&](TNaloWizard&) { ++changed; };
  ASSERT_EQ(w.PageIndex(), 0);

  Click(w, bkBack);  // page 0: nothing, no event
  EXPECT_EQ(w.PageIndex(), 0);
  EXPECT_EQ(backEvents, 0);
  Click(w, bkNext);
  EXPECT_EQ(w.PageIndex(), 1);
  EXPECT_EQ(w.ActivePage(), f.pages[1]);
  EXPECT_TRUE(f.pages[1]->Visible());
  EXPECT_FALSE(f.pages[0]->Visible());
  Click(w, bkNext);
  EXPECT_EQ(w.PageIndex(), 2);
  Click(w, bkNext);  // last page: nothing, no event
  EXPECT_EQ(w.PageIndex(), 2);
  EXPECT_EQ(nextEvents, 2);
  Click(w, bkBack);
  EXPECT_EQ(w.PageIndex(), 1);
  EXPECT_EQ(backEvents, 1);
  EXPECT_EQ(changing, 3);
  EXPECT_EQ(changed, 3);

  // NextPage and PreviousPage go round and raise no button event.
  w.NextPage();
  // From page 1, the first NextPage goes to page 2 and this one wraps to page 0. PreviousPage from
  // page 0 wraps to page 2.
  w.NextPage();
  EXPECT_EQ(w.PageIndex(), 0);
  w.PreviousPage();
  EXPECT_EQ(w.PageIndex(), 2);
  EXPECT_EQ(nextEvents, 2);
  EXPECT_EQ(backEvents, 1);
}

// OnPageChanging receives the target by reference and may change it. Next from page 0 targets page
// 1, the handler turns it to page 2, and page 1 is never shown; one changed event is raised.
TEST(WizardTest, PageChangingRedirectsTheTargetAndStopSuppressesTheMove) {
  WizardFixture f(4);
  TNaloWizard& w = *f.wizard;
  TNaloWizardPage* seenTarget = nullptr;
  w.OnPageChanging = [&](TNaloWizard&, TNaloWizardPage*& to) {
    seenTarget = to;
    if (to == f.pages[1]) to = f.pages[2];  // skip page 1
  };
  int changed = 0;
  w.OnPageChanged = [&](TNaloWizard& sender) {
    EXPECT_EQ(&sender, &w);
    ++changed;
  };
  Click(w, bkNext);
  EXPECT_EQ(seenTarget, f.pages[1]);
  EXPECT_EQ(w.ActivePage(), f.pages[2]);
  EXPECT_EQ(w.PageIndex(), 2);
  EXPECT_FALSE(f.pages[1]->Visible());
  EXPECT_EQ(changed, 1);

  // Redirected to the page that is already active: no move, but the change event comes.
  w.OnPageChanging = [&](TNaloWizard& sender, TNaloWizardPage*& to) { to = sender.ActivePage(); };
  Click(w, bkBack);
  EXPECT_EQ(w.PageIndex(), 2);
  EXPECT_EQ(changed, 2);

  // Stop keeps the page and raises no page event.
  w.OnPageChanging = nullptr;
  // A button handler that sets stop keeps the page and raises no page event. stopNext lets one
  // handler switch between stopping and moving.
  bool stopNext = true;
  w.OnButtonNextClick = [&](TNaloWizard&, bool& stop) { stop = stopNext; };
  w.OnButtonBackClick = [&](TNaloWizard&, bool& stop) { stop = true; };
  Click(w, bkNext);
  EXPECT_EQ(w.PageIndex(), 2);
  Click(w, bkBack);
  EXPECT_EQ(w.PageIndex(), 2);
  EXPECT_EQ(changed, 2);
  stopNext = false;
  Click(w, bkNext);
  EXPECT_EQ(w.PageIndex(), 3);

  // Start goes to page 0 unless stopped.
  w.OnButtonStartClick = [&](TNaloWizard&, bool& stop) { stop = true; };
  // Start is hidden by default, so it is shown before it is clicked.
  w.ButtonStart().Button().Show();
  Click(w, bkStart);
  EXPECT_EQ(w.PageIndex(), 3);
  w.OnButtonStartClick = nullptr;
  Click(w, bkStart);
  EXPECT_EQ(w.PageIndex(), 0);
}

// Each page holds a visible and an enabled button set, and activating the page applies both to the
// button controls and to their windows. Finish is expected to be the default only on page 2, the
// one page where Finish is both visible and enabled.
TEST(WizardTest, ButtonsFollowThePagesSets) {
  WizardFixture f(3);
  TNaloWizard& w = *f.wizard;
  // Builds a button set as the OR of ButtonBit for each kind.
  auto set = [](std::initializer_list<TNaloWizardButtonKind> kinds) {
    TNaloWizardButtonSet s = 0;
    for (auto k : kinds) s |= ButtonBit(k);
    return s;
  };
  // As the licence, welcome and finish pages of the main window.
  f.pages[0]->SetEnabledButtons(set({bkCancel}));
  f.pages[0]->SetVisibleButtons(set({bkNext, bkCancel}));
  f.pages[1]->SetEnabledButtons(set({bkNext, bkCancel}));
  f.pages[1]->SetVisibleButtons(set({bkBack, bkNext, bkCancel}));
  f.pages[2]->SetEnabledButtons(set({bkBack, bkFinish}));
  f.pages[2]->SetVisibleButtons(set({bkBack, bkNext, bkFinish}));
  struct Expect {
    int page;
    TNaloWizardButtonSet visible, enabled;
    int defaultKind;
  } expects[] = {
      {0, set({bkNext, bkCancel}), set({bkCancel}), bkNext},
      {1, set({bkBack, bkNext, bkCancel}), set({bkNext, bkCancel}), bkNext},
      {2, set({bkBack, bkNext, bkFinish}), set({bkBack, bkFinish}), bkFinish},
  };
  for (const Expect& e : expects) {
    w.SetPageIndex(e.page);
    ASSERT_EQ(w.PageIndex(), e.page);
    for (int k = bkStart; k <= bkHelp; ++k) {
      const TNaloWizardCustomButton& b = w.Button(k).Button();
      EXPECT_EQ(b.Visible(), InButtonSet(e.visible, static_cast<TNaloWizardButtonKind>(k))) << e.page << "/" << k;
      // The window style and IsWindowEnabled are read alongside the control's own state, so the
      // control and its window must agree.
      const LONG_PTR style = ::GetWindowLongPtrW(w.Button(k).Button().Handle(), GWL_STYLE);
      EXPECT_EQ((style & WS_VISIBLE) != 0, b.Visible()) << e.page << "/" << k;
      // Enabled state is checked only for visible buttons.
      if (b.Visible()) {
        EXPECT_EQ(::IsWindowEnabled(w.Button(k).Button().Handle()) != FALSE,
                  InButtonSet(e.enabled, static_cast<TNaloWizardButtonKind>(k)))
            << e.page << "/" << k;
      }
    }
    EXPECT_EQ(w.ButtonFinish().Button().Default(), e.defaultKind == bkFinish) << e.page;
  }

  // EnableButton works only on visible kinds and refreshes the active page's buttons.
  w.SetPageIndex(0);
  // Page 0 shows Next, so enabling Next adds it to the set and enables the button and its window
  // at once. Back is not in page 0's visible set.
  f.pages[0]->EnableButton(bkNext, true);
  EXPECT_TRUE(w.ButtonNext().Button().Enabled());
  EXPECT_TRUE(InButtonSet(f.pages[0]->EnabledButtons(), bkNext));
  f.pages[0]->EnableButton(bkBack, true);
  EXPECT_FALSE(InButtonSet(f.pages[0]->EnabledButtons(), bkBack));
  f.pages[0]->EnableButton(bkNext, false);
  EXPECT_FALSE(w.ButtonNext().Button().Enabled());
  EXPECT_FALSE(::IsWindowEnabled(w.ButtonNext().Button().Handle()));
}

// Buttons are laid out right to left from the bar's right edge, with a 5-pixel gap between them.
// Cancel sits at 15 + 75 = 90, Next at 90 + 5 + 10 margin + 75 = 180, and Back at 180 + 5 + 75 =
// 260, with Back's own left margin on its far side. Next's top of 14 = (55 − 27) / 2 centres it in
// the 55-high bar.
TEST(WizardTest, ButtonsStandRightAlignedWithTheirMargins) {
  WizardFixture f(1);
  TNaloWizard& w = *f.wizard;
  w.SetButtonsWithMargins(true);
  w.SetButtonsMarginRight(15);
  w.SetButtonsHeight(55);
  for (int k = bkStart; k <= bkHelp; ++k) {
    w.Button(k).SetWidth(75);
    w.Button(k).SetHeight(27);
  }
  w.ButtonNext().SetMarginRight(10);
  w.ButtonBack().SetMarginLeft(10);
  const int right = w.ButtonBar().Width();
  EXPECT_EQ(right - w.ButtonCancel().Button().Left(), 90);
  EXPECT_EQ(right - w.ButtonNext().Button().Left(), 180);
  EXPECT_EQ(right - w.ButtonBack().Button().Left(), 260);
  EXPECT_EQ(w.ButtonNext().Button().Top(), 27 - 13);
  // The layout follows the bar when the wizard grows.
  f.form->SetClientSize(900, 561);
  // At 900 wide, the bar and the right-aligned layout follow the new width. The page loses height
  // to the taller 55-pixel bar: 561 − 50 − 55.
  EXPECT_EQ(w.ButtonBar().Width(), 900);
  EXPECT_EQ(900 - w.ButtonNext().Button().Left(), 180);
  EXPECT_EQ(f.pages[0]->Bounds(), RectOf(150, 50, 750, 561 - 50 - 55));
}

// Enter passed through IsDialogMessageW acts on the default button. On page 0, Next moves to page
// 1 and the focus follows. Once page 1 makes Finish the default, Enter raises the Finish click and
// the page stays. The test skips where the display gives no focus.
TEST(WizardTest, EnterPressesNextOrElseFinish) {
  WizardFixture f(2);
  TNaloWizard& w = *f.wizard;
  f.form->ShowForm();
  auto* edit = New<SystemControl>(*f.form, f.pages[0], L"EDIT", WS_TABSTOP | WS_BORDER);
  edit->SetBounds(10, 10, 100, 22);
  auto* edit2 = New<SystemControl>(*f.form, f.pages[1], L"EDIT", WS_TABSTOP | WS_BORDER);
  edit2->SetBounds(10, 10, 100, 22);
  int finishes = 0;
  w.OnButtonFinishClick = [&](TNaloWizard&, bool&) { ++finishes; };
  edit->SetFocus();
  if (!edit->Focused()) GTEST_SKIP() << "no focus on this display";
  auto pressEnter = [&] {
    // A key press arrives as WM_KEYDOWN and then WM_CHAR; only the result for the key-down is
    // checked.
    MSG msg{::GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(::IsDialogMessageW(f.form->Handle(), &msg));
    msg.message = WM_CHAR;
    ::IsDialogMessageW(f.form->Handle(), &msg);
  };
  pressEnter();
  EXPECT_EQ(w.PageIndex(), 1);
  // Focus went along to the new page's first control.
  EXPECT_TRUE(edit2->Focused());
  // Back and Finish are enabled but Next is not, which makes Finish the default.
  f.pages[1]->SetVisibleButtons(ButtonBit(bkBack) | ButtonBit(bkNext) | ButtonBit(bkFinish));
  f.pages[1]->SetEnabledButtons(ButtonBit(bkBack) | ButtonBit(bkFinish));
  EXPECT_TRUE(w.ButtonFinish().Button().Default());
  pressEnter();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(w.PageIndex(), 1);
  f.form->Hide();
}

// Cancel carries modal result 2. While its handler sets stop, nothing happens. Otherwise the form
// is asked to close, which shows up through OnCloseQuery; its false answer keeps the form alive
// for the fixture. Messages are pumped after each click so that a posted close request is handled
// before the count is read.
TEST(WizardTest, CloseModalResultClosesTheWindowUnlessStopped) {
  WizardFixture f(1);
  TNaloWizard& w = *f.wizard;
  int closeQueries = 0;
  f.form->OnCloseQuery = [&](Form&) {
    ++closeQueries;
    return false;
  };
  w.ButtonCancel().SetModalResult(2);
  bool stopCancel = true;
  w.OnButtonCancelClick = [&](TNaloWizard&, bool& stop) { stop = stopCancel; };
  Click(w, bkCancel);
  test::PumpMessages();
  EXPECT_EQ(closeQueries, 0);
  stopCancel = false;
  Click(w, bkCancel);
  test::PumpMessages();
  EXPECT_EQ(closeQueries, 1);
}

// Deleting the active middle page activates the page that took its index (old page 2, now at index
// 1) and leaves the deleted page hidden and detached. Deleting the last page then activates the
// one before it. Deleting the only page leaves no active page, an index of -1, and the Next button
// hidden.
TEST(WizardTest, DeletingTheActivePageActivatesItsNeighbour) {
  WizardFixture f(3);
  TNaloWizard& w = *f.wizard;
  w.SetPageIndex(1);
  w.DeletePage(f.pages[1]);
  EXPECT_EQ(w.PageCount(), 2);
  EXPECT_EQ(w.ActivePage(), f.pages[2]);
  EXPECT_EQ(w.PageIndex(), 1);
  EXPECT_EQ(f.pages[1]->Wizard(), nullptr);
  EXPECT_FALSE(f.pages[1]->Visible());
  // A detached page is not taken as active page.
  w.SetActivePage(f.pages[1]);
  EXPECT_EQ(w.ActivePage(), f.pages[2]);
  w.DeletePage(f.pages[2]);
  EXPECT_EQ(w.ActivePage(), f.pages[0]);
  w.MoveActivePageDown();  // already last: nothing
  EXPECT_EQ(w.GetPage(0), f.pages[0]);
  w.DeletePage(f.pages[0]);
  EXPECT_EQ(w.ActivePage(), nullptr);
  EXPECT_EQ(w.PageIndex(), -1);
  EXPECT_EQ(w.GetPage(0), nullptr);
  EXPECT_FALSE(w.ButtonNext().Button().Visible());
}

// The cases run in order on the same settings, so each sees what the earlier ones left. In
// standard style, ItemHeight 15 is refused and 17 is taken. After the switch to advanced style
// with both heights at 56, ItemHeight 55 is refused and 58 is taken. The effect height may not
// exceed the item height, and lowering the item height to 40 pulls the effect height down to 40.
TEST(WizardTest, RefusedValuesLeaveTheOldValue) {
  WizardFixture f(2);
  TNaloWizard& w = *f.wizard;
  TNaloWizardStepsSettings& s = w.Steps();
  TNaloWizardTitleSettings& t = w.Title();
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<int()> get;
    int expected;
  } cases[] = {
      {"ButtonsHeight 34", [&] { w.SetButtonsHeight(34); }, [&] { return w.ButtonsHeight(); }, 35},
      {"ButtonsHeight 36", [&] { w.SetButtonsHeight(36); }, [&] { return w.ButtonsHeight(); }, 36},
      {"Size 7", [&] { s.SetSize(7); }, [&] { return s.Size(); }, 10},
      {"Size 8", [&] { s.SetSize(8); }, [&] { return s.Size(); }, 8},
      {"ItemHeight 15", [&] { s.SetItemHeight(15); }, [&] { return s.ItemHeight(); }, 50},
      {"ItemHeight 17 standard", [&] { s.SetItemHeight(17); }, [&] { return s.ItemHeight(); }, 17},
      {"ItemEffectHeight 7", [&] { s.SetItemEffectHeight(7); }, [&] { return s.ItemEffectHeight(); }, 50},
      {"advanced style", [&] { s.SetItemHeight(56); s.SetItemEffectHeight(56); s.SetPaintStyle(pspsAdvanced); },
       [&] { return s.ItemHeight(); }, 56},
      {"ItemHeight 55 advanced", [&] { s.SetItemHeight(55); }, [&] { return s.ItemHeight(); }, 56},
      {"ItemHeight 58 advanced", [&] { s.SetItemHeight(58); }, [&] { return s.ItemHeight(); }, 58},
      {"ItemEffectHeight 60 above item", [&] { s.SetItemEffectHeight(60); }, [&] { return s.ItemEffectHeight(); }, 56},
      {"ItemEffectHeight 8", [&] { s.SetItemEffectHeight(8); }, [&] { return s.ItemEffectHeight(); }, 8},
      {"ItemHeight 40 lowers the effect height", [&] { s.SetItemEffectHeight(58); s.SetItemHeight(40); },
       [&] { return s.ItemEffectHeight(); }, 40},
      {"StartX 0", [&] { s.SetStartX(0); }, [&] { return s.StartX(); }, 10},
      {"StartX 1", [&] { s.SetStartX(1); }, [&] { return s.StartX(); }, 1},
      {"StartY -3", [&] { s.SetStartY(-3); }, [&] { return s.StartY(); }, 10},
      {"Width 149", [&] { s.SetWidth(149); }, [&] { return s.Width(); }, 150},
      {"Width 175", [&] { s.SetWidth(175); }, [&] { return w.StepList().Width(); }, 175},
      {"TitleLeft -1", [&] { t.SetTitleLeft(-1); }, [&] { return t.TitleLeft(); }, 8},
      {"TitleTop -1", [&] { t.SetTitleTop(-1); }, [&] { return t.TitleTop(); }, 6},
      {"TitleTop 0", [&] { t.SetTitleTop(0); }, [&] { return t.TitleTop(); }, 0},
      {"SubtitleLeft -1", [&] { t.SetSubtitleLeft(-1); }, [&] { return t.SubtitleLeft(); }, 15},
      {"SubtitleTopMargin -1", [&] { t.SetSubtitleTopMargin(-1); }, [&] { return t.SubtitleTopMargin(); }, 2},
      {"MarginLeft -1", [&] { w.ButtonBack().SetMarginLeft(-1); }, [&] { return w.ButtonBack().MarginLeft(); }, 0},
      {"MarginRight -1", [&] { w.ButtonNext().SetMarginRight(-1); }, [&] { return w.ButtonNext().MarginRight(); }, 0},
      {"MarginRight 10", [&] { w.ButtonNext().SetMarginRight(10); }, [&] { return w.ButtonNext().MarginRight(); }, 10},
  };
  // After the loop the style is advanced with an item height of 40, so the title band checked
  // below is expected to be 40 + 1 high.
  for (const auto& c : cases) {
    EXPECT_NO_THROW(c.set()) << c.what;
    EXPECT_EQ(c.get(), c.expected) << c.what;
  }
  // The title band follows the advanced item height.
  EXPECT_EQ(w.TitleBand().Height(), 41);
}

// Each misuse throws NaloError, and its message is compared exactly. A refused SetBorderWidth
// leaves the width at 1. Index 6 lies past bkHelp, and -1 lies before bkStart.
TEST(WizardTest, MisuseRaisesTheControlsMessages) {
  WizardFixture f(1);
  TNaloWizard& w = *f.wizard;
  struct Case {
    std::function<void()> action;
    std::wstring message;
  } cases[] = {
      {[] { TNaloWizard orphan(nullptr); }, L"TNaloWizard needs TWinControl as owner"},
      {[&] { w.SetBorderWidth(-1); }, L"Invalid Border Width: -1"},
      {[&] { w.SetBorderWidth(INT_MIN); }, L"Invalid Border Width: -2147483648"},
      {[&] { w.Button(6); }, L"Invalid Naviation Button"},
      {[&] { w.Button(-1); }, L"Invalid Naviation Button"},
      {[&] { w.SetSteps(nullptr); }, L"Steps setting object does not exists."},
      {[&] { w.SetTitle(nullptr); }, L"Title setting object does not exists."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.action), c.message);
  EXPECT_EQ(w.BorderWidth(), 1);
}

// Width 0 switches the bar, step and title borders off. Any positive width switches them all on
// again, even after SetButtonsBorder(false). With width 2, the bar's top two rows take the border
// colour and the third does not.
TEST(WizardTest, BorderWidthZeroSwitchesEveryBorderOff) {
  WizardFixture f(1);
  TNaloWizard& w = *f.wizard;
  w.SetBorderWidth(0);
  EXPECT_FALSE(w.ButtonsBorder());
  EXPECT_FALSE(w.Steps().Border());
  EXPECT_FALSE(w.Title().Border());
  w.SetBorderWidth(2);
  EXPECT_TRUE(w.ButtonsBorder());
  EXPECT_TRUE(w.Steps().Border());
  EXPECT_TRUE(w.Title().Border());
  w.SetButtonsBorder(false);
  w.SetBorderWidth(2);
  EXPECT_TRUE(w.ButtonsBorder());
  // Two lines of the border colour along the top of the bar.
  w.SetBorderColor(MakeColor(0, 0, 255));
  auto bar = test::Render(w.ButtonBar());
  EXPECT_EQ(bar->Pixel(100, 0), RGB(0, 0, 255));
  EXPECT_EQ(bar->Pixel(100, 1), RGB(0, 0, 255));
  EXPECT_NE(bar->Pixel(100, 2), RGB(0, 0, 255));
}

// SetSteps and SetTitle copy the other wizard's values, and b's layout follows them: its step list
// width and the left edge of its title band both take the copied step width of 200.
TEST(WizardTest, AssigningSettingsCopiesThem) {
  WizardFixture a(1), b(1);
  a.wizard->Steps().SetActiveColor(MakeColor(1, 2, 3));
  a.wizard->Steps().SetWidth(200);
  a.wizard->Title().SetTitleLeft(20);
  b.wizard->SetSteps(&a.wizard->Steps());
  b.wizard->SetTitle(&a.wizard->Title());
  EXPECT_EQ(b.wizard->Steps().ActiveColor(), MakeColor(1, 2, 3));
  EXPECT_EQ(b.wizard->StepList().Width(), 200);
  EXPECT_EQ(b.wizard->Title().TitleLeft(), 20);
  EXPECT_EQ(b.wizard->TitleBand().Left(), 200);
}

// The main window's look: advanced steps 56 high in a 175 wide list.
void UseAdvancedLook(TNaloWizard& w) {
  // Both heights are set to 56 before the style switch, the order that the refusal cases show
  // being accepted.
  w.Steps().SetItemHeight(56);
  w.Steps().SetItemEffectHeight(56);
  w.Steps().SetPaintStyle(pspsAdvanced);
  w.Steps().SetWidth(175);
  w.Steps().SetBackgroundColor(263231);
  w.Steps().SetActiveColor(1578458);
  w.Title().SetBackgroundColor(kClWhite);
}

// The step list is 175 wide with 56-high items; d = 28 is half an item. The active step is a band
// in the active colour with a notch cut in from the right edge. The notch's tip lies d pixels left
// of the edge at the item's middle row, and the notch shows the colour beyond: white for page 0,
// and page 2's own colour for page 2. The title band is one pixel taller than an item, at 57, and
// the pages start below it.
TEST(WizardTest, AdvancedActiveStepIsABandWithANotchInTheColourBeyond) {
  WizardFixture f(4);
  TNaloWizard& w = *f.wizard;
  UseAdvancedLook(w);
  f.pages[2]->SetColor(MakeColor(200, 220, 240));
  EXPECT_EQ(w.TitleBand().Height(), 57);
  EXPECT_EQ(f.pages[0]->Top(), 57);

  struct Case {
    int page;
    COLORREF notch;
  } cases[] = {{0, RGB(255, 255, 255)}, {2, RGB(200, 220, 240)}};
  const int width = 175, d = 28;
  for (const Case& c : cases) {
    w.SetPageIndex(c.page);
    auto steps = test::Render(w.StepList());
    // This is the middle row of the active step. x = width − 1 − d is the notch tip, so 3 pixels
    // to its left is band and 4 pixels to its right is notch.
    const int mid = c.page * 56 + d;
    EXPECT_EQ(steps->Pixel(3, mid), RGB(218, 21, 24)) << c.page;                 // band
    EXPECT_EQ(steps->Pixel(width - 1 - d - 3, mid), RGB(218, 21, 24)) << c.page;  // left of the tip
    EXPECT_EQ(steps->Pixel(width - 1 - d + 4, mid), c.notch) << c.page;          // inside the notch
    EXPECT_EQ(steps->Pixel(width - 6, c.page * 56 + 2), RGB(218, 21, 24)) << c.page;  // notch narrows to the corners
    // The other steps are not filled: the background shows.
    const int other = c.page == 0 ? 1 : 0;
    EXPECT_EQ(steps->Pixel(3, other * 56 + 3), RGB(63, 4, 4)) << c.page;
    // The border runs along the right edge above the notch and below the last step.
    EXPECT_EQ(steps->Pixel(width - 1, 4 * 56 + 10), ColorToRGB(kClBtnShadow)) << c.page;
  }
}

// The step list marks the page that actually became active after the redirect: step 2 is filled
// and step 1 shows the background.
TEST(WizardTest, RedirectedPageIsTheOneTheStepListMarks) {
  WizardFixture f(3);
  TNaloWizard& w = *f.wizard;
  UseAdvancedLook(w);
  w.OnPageChanging = [&](TNaloWizard&, TNaloWizardPage*& to) {
    if (to == f.pages[1]) to = f.pages[2];
  };
  Click(w, bkNext);
  auto steps = test::Render(w.StepList());
  EXPECT_EQ(steps->Pixel(3, 56 + 28), RGB(63, 4, 4));
  EXPECT_EQ(steps->Pixel(3, 2 * 56 + 28), RGB(218, 21, 24));
}

// Markers lie 20 pixels apart here, and a page left out of the list leaves no gap. The third slot,
// at y 55, stays white.
TEST(WizardTest, StandardStepsMarkTheActivePage) {
  WizardFixture f(3);
  TNaloWizard& w = *f.wizard;
  w.Steps().SetBackgroundColor(kClWhite);
  f.pages[0]->SetVisibleInSteps(false);
  w.SetPageIndex(2);
  auto steps = test::Render(w.StepList());
  // Page 0 has no entry: page 1 takes the first marker (10..20), page 2 the second.
  EXPECT_EQ(steps->Pixel(15, 15), RGB(192, 192, 192));
  EXPECT_EQ(steps->Pixel(15, 35), RGB(128, 0, 0));
  EXPECT_EQ(steps->Pixel(8, 28), RGB(128, 128, 128));  // frame of the active marker
  EXPECT_EQ(steps->Pixel(15, 55), RGB(255, 255, 255));
}

// 2 x 2 PNG: top row opaque green, bottom row fully transparent.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x38, 0xC1, 0xF0, 0x1F, 0x8C, 0x61, 0x00, 0x00, 0x2D, 0xDA, 0x03, 0x8F,
    0xAB, 0x15, 0xDF, 0x48, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A 600 x 435 form leaves a 150 x 400 step list above the 35-high bar. Stretch covers the whole
// list, so y 100 is in the green half and y 300 in the transparent one. Top and Bottom keep the 2
// x 2 size at either end. The Horizontal styles scale the image to the 150 width, making it 150 x
// 150, placed at the top or from y 250 at the bottom, with its halves around 37 and 112 rows in.
TEST(WizardTest, BackgroundPictureInItsFivePlacements) {
  WizardFixture f(1, 600, 435);  // step list 150 x 400
  TNaloWizard& w = *f.wizard;
  w.Steps().SetBackgroundColor(kClWhite);
  w.Steps().SetBorder(false);
  f.pages[0]->SetVisibleInSteps(false);
  ASSERT_TRUE(w.Steps().BackgroundImage().LoadFromMemory(kPng, sizeof(kPng)));
  ASSERT_EQ(w.StepList().Height(), 400);
  const COLORREF green = RGB(0, 200, 0), white = RGB(255, 255, 255);
  struct Case {
    TNaloBackgroundImageStyle style;
    Point green;
    Point white;
  } cases[] = {
      {pbisStretch, {75, 100}, {75, 300}},
      {pbisTop, {1, 0}, {1, 1}},
      {pbisBottom, {1, 398}, {1, 399}},
      {pbisTopHorizontal, {75, 37}, {75, 112}},          // 150 x 150 at the top
      {pbisBottomHorizontal, {75, 250 + 37}, {75, 250 + 112}},
  };
  for (const Case& c : cases) {
    w.Steps().SetBackgroundImageStyle(c.style);
    auto steps = test::Render(w.StepList());
    EXPECT_EQ(steps->Pixel(c.green.x, c.green.y), green) << c.style;
    EXPECT_EQ(steps->Pixel(c.white.x, c.white.y), white) << c.style;
    // A point outside the placed image stays white. For pbisBottomHorizontal, whose image covers y
    // 250 onward, y 200 is used instead.
    EXPECT_EQ(steps->Pixel(140, c.style == pbisBottomHorizontal ? 200 : 390), white) << c.style;
  }
}

// The long text must end more than 8 pixels left of the leftmost button and start at least 8
// pixels from the left edge. It must also reach within 80 pixels of that button, which shows it is
// cut rather than left out.
TEST(WizardTest, ButtonsTextEndsBeforeTheLeftmostButton) {
  WizardFixture f(1, 500, 300);
  TNaloWizard& w = *f.wizard;
  w.GetFont().SetColor(kClBlack);
  w.SetButtonsText(L"Copyright Nalowerk GmbH, a text far too long for the space that the button bar leaves to its left");
  // Back, Next and Cancel are visible; Back stands leftmost.
  const int leftmost = w.ButtonBack().Button().Left();
  auto bar = std::make_unique<MemoryBitmap>(w.ButtonBar().Width(), w.ButtonBar().Height());
  bar->Fill(RGB(255, 255, 255));
  // Only the bar's own painting, without the buttons' windows.
  ::SendMessageW(w.ButtonBar().Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bar->Dc()), PRF_CLIENT);
  int rightmostText = -1, leftmostText = INT_MAX;
  // The scan starts at row 2, skipping the top rows where the bar's border is drawn.
  for (int y = 2; y < bar->Height(); ++y) {
    for (int x = 0; x < bar->Width(); ++x) {
      const COLORREF p = bar->Pixel(x, y);
      // Any pixel darker than 100 in all three channels counts as text, which is drawn black on
      // white; lighter edge pixels are ignored.
      if (GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100) {
        rightmostText = std::max(rightmostText, x);
        leftmostText = std::min(leftmostText, x);
      }
    }
  }
  ASSERT_GE(rightmostText, 0) << "no text drawn";
  EXPECT_LT(rightmostText, leftmost - 8);
  EXPECT_GE(leftmostText, 8);
  EXPECT_GT(rightmostText, leftmost - 80);  // cut, not dropped
}

// The settings add up, each staying in force for the later ones. After each, the three regions are
// painted and NextPage switches the page under the current values. The bitmaps are clamped to
// 1..2000 per side, because the regions can become empty or enormous.
TEST(WizardTest, ExtremeValuesPaintInBoundedTime) {
  WizardFixture f(4);
  TNaloWizard& w = *f.wizard;
  ASSERT_TRUE(w.Steps().BackgroundImage().LoadFromMemory(kPng, sizeof(kPng)));
  w.SetButtonsText(L"text");
  const std::function<void()> settings[] = {
      [&] { w.SetBorderWidth(INT_MAX); },
      [&] { w.Steps().SetSize(INT_MAX); w.Steps().SetStartX(INT_MAX); w.Steps().SetStartY(INT_MAX); },
      [&] { w.Steps().SetPaintStyle(pspsIndented); },
      [&] { w.Steps().SetItemHeight(INT_MAX - 1); w.Steps().SetPaintStyle(pspsAdvanced); w.Steps().SetAntialisedBorder(true); },
      [&] { w.Steps().SetItemEffectHeight(INT_MAX - 1); w.Steps().SetBackgroundImageStyle(pbisBottomHorizontal); },
      [&] { w.Steps().SetItemHeight(16); w.Steps().SetItemEffectHeight(8); w.SetButtonsBorder(false); },
      [&] { w.Steps().SetWidth(INT_MAX); },
      [&] { w.Title().SetHeight(INT_MAX); w.Steps().SetPaintStyle(pspsStandard); },
      [&] { w.Title().SetHeight(INT_MIN); w.Title().SetTitleTop(INT_MAX); w.Title().SetSubtitleTopMargin(INT_MAX); },
      [&] { w.Title().SetTitleLeft(INT_MAX); w.Title().SetSubtitleLeft(INT_MAX); },
      [&] { w.SetButtonsHeight(INT_MAX); w.SetButtonsMarginLeft(INT_MIN); w.SetButtonsSpace(INT_MIN); },
      [&] { w.SetButtonsMarginRight(INT_MAX); w.SetButtonsWithMargins(true); w.ButtonNext().SetMarginLeft(INT_MAX); },
      [&] { w.ButtonNext().SetWidth(INT_MAX); w.ButtonBack().SetHeight(INT_MIN); },
      [&] { w.SetBounds(0, 0, 0, 0); },
  };
  for (size_t i = 0; i < std::size(settings); ++i) {
    EXPECT_NO_THROW(settings[i]()) << i;
    for (Control* c : std::initializer_list<Control*>{&w.StepList(), &w.TitleBand(), &w.ButtonBar()}) {
      MemoryBitmap b(std::clamp(c->Width(), 1, 2000), std::clamp(c->Height(), 1, 2000));
      EXPECT_NO_THROW(c->PaintTo(b.Dc(), 0, 0)) << i;
    }
    w.NextPage();
  }
}

// Pages made with the wizard as owner join it. Destroying the active page hands activation to the
// remaining page, which becomes visible, with neither OnPageChanging nor OnPageChanged raised.
// Destroying the form, and the wizard with it, leaves a page held elsewhere with Wizard()
// returning null.
TEST(WizardTest, DestroyedActivePageHandsOverWithoutEvents) {
  WizardFixture f(0);
  TNaloWizard& w = *f.wizard;
  auto page0 = std::make_unique<TNaloWizardPage>(&w);
  auto page1 = std::make_unique<TNaloWizardPage>(&w);
  w.SetActivePage(page1.get());
  int events = 0;
  w.OnPageChanging = [&](TNaloWizard&, TNaloWizardPage*&) { ++events; };
  w.OnPageChanged = [&](TNaloWizard&) { ++events; };
  page1.reset();
  EXPECT_EQ(w.PageCount(), 1);
  EXPECT_EQ(w.ActivePage(), page0.get());
  EXPECT_TRUE(page0->Visible());
  EXPECT_EQ(events, 0);
  // Pages may outlive their wizard.
  WizardFixture g(0);
  auto orphan = std::make_unique<TNaloWizardPage>(g.wizard);
  g.form.reset();
  EXPECT_EQ(orphan->Wizard(), nullptr);
}

// At index 0, nothing can move up. MoveActivePageDown swaps page 0 with page 1, and the active
// page goes with it to index 1. Back then reaches the old page 1, now at index 0.
TEST(WizardTest, MovingTheActivePageChangesThePageOrder) {
  WizardFixture f(3);
  TNaloWizard& w = *f.wizard;
  EXPECT_FALSE(w.CanMoveActivePageUp());
  w.MoveActivePageUp();
  EXPECT_EQ(w.GetPage(0), f.pages[0]);
  w.MoveActivePageDown();
  EXPECT_EQ(w.GetPage(1), f.pages[0]);
  EXPECT_EQ(w.PageIndex(), 1);
  EXPECT_EQ(w.ActivePage(), f.pages[0]);
  Click(w, bkBack);
  EXPECT_EQ(w.ActivePage(), f.pages[1]);
}

// Title pixels are the only red ones and subtitle pixels the only blue ones, so scanning for each
// colour gives the extents of the two texts. The title starts at or below TitleTop 4. The subtitle
// starts right of the default SubtitleLeft of 15 and ends more than 5 rows above the bottom.
TEST(WizardTest, TitleBandShowsTitleThenSubtitle) {
  WizardFixture f(1);
  TNaloWizard& w = *f.wizard;
  w.Title().SetBackgroundColor(kClWhite);
  w.Title().TitleFont().SetColor(MakeColor(255, 0, 0));
  w.Title().SubtitleFont().SetColor(MakeColor(0, 0, 255));
  w.Title().SetTitleTop(4);
  w.Title().SetSubtitleTopMargin(6);
  f.pages[0]->SetTitle(L"Select Features");
  f.pages[0]->SetSubTitle(L"Please select the features you would like to search for.");
  auto band = test::Render(w.TitleBand());
  int titleTop = INT_MAX, titleBottom = -1, subTop = INT_MAX, subBottom = -1, subLeft = INT_MAX;
  for (int y = 0; y < band->Height(); ++y) {
    for (int x = 0; x < band->Width(); ++x) {
      const COLORREF p = band->Pixel(x, y);
      if (p == RGB(255, 0, 0)) {
        titleTop = std::min(titleTop, y);
        titleBottom = std::max(titleBottom, y);
      } else if (p == RGB(0, 0, 255)) {
        subTop = std::min(subTop, y);
        subBottom = std::max(subBottom, y);
        subLeft = std::min(subLeft, x);
      }
    }
  }
  ASSERT_GE(titleBottom, 0);
  ASSERT_GE(subBottom, 0);
  EXPECT_GE(titleTop, 4);
  EXPECT_GT(subTop, titleBottom + 6 - 4);  // below the title line and its margin (glyphs sit inside the line)
  EXPECT_LT(subBottom, band->Height() - 5);
  EXPECT_GE(subLeft, 15);
  // The border line in the border colour along the bottom.
  EXPECT_EQ(band->Pixel(10, band->Height() - 1), ColorToRGB(kClBtnShadow));
}

// With the bar's border on, the step list's right border reaches the bottom row, but the bottom
// row itself is not bordered. With the bar's border off, the border turns and runs along the whole
// bottom row, from x 0 to the right edge.
TEST(WizardTest, StepBorderTurnsAlongTheBottomWithoutBarBorder) {
  WizardFixture f(1);
  TNaloWizard& w = *f.wizard;
  w.Steps().SetBackgroundColor(kClWhite);
  w.SetBorderColor(MakeColor(0, 0, 255));
  const int h = w.StepList().Height(), right = w.StepList().Width() - 1;
  auto steps = test::Render(w.StepList());
  EXPECT_EQ(steps->Pixel(right, h - 1), RGB(0, 0, 255));
  EXPECT_EQ(steps->Pixel(20, h - 1), RGB(255, 255, 255));
  w.SetButtonsBorder(false);
  steps = test::Render(w.StepList());
  EXPECT_EQ(steps->Pixel(right, h - 2), RGB(0, 0, 255));
  EXPECT_EQ(steps->Pixel(20, h - 1), RGB(0, 0, 255));
  EXPECT_EQ(steps->Pixel(0, h - 1), RGB(0, 0, 255));
}

TEST(WizardTest, AntialiasedNotchEdgesLieOnThePlainOnes) {
  // The notch edges run at 45 degrees, where the anti-aliased line covers the same pixels
  // fully; both ways must draw the whole edge.
  WizardFixture f(2);
  TNaloWizard& w = *f.wizard;
  UseAdvancedLook(w);
  w.SetBorderColor(kClBlack);
  w.SetPageIndex(1);
  f.pages[1]->SetColor(kClWhite);
  // Tests 27 points on each notch edge. The upper edge runs from (173, 57) down towards the tip at
  // (146, 84), and the lower edge runs from (147, 85) back to (173, 111). At least 52 of the 54
  // points must be black.
  auto edgePixels = [&] {
    auto steps = test::Render(w.StepList());
    int onEdge = 0;
    for (int k = 1; k < 28; ++k) {
      onEdge += steps->Pixel(174 - k, 56 + k) == RGB(0, 0, 0);   // upper edge to the tip
      onEdge += steps->Pixel(146 + k, 84 + k) == RGB(0, 0, 0);   // lower edge back
    }
    return onEdge;
  };
  EXPECT_GE(edgePixels(), 52);
  w.Steps().SetAntialisedBorder(true);
  EXPECT_GE(edgePixels(), 52);
}

}  // namespace
}  // namespace nalo

// Scaling to the screen's pixels per inch. Wine reads LogPixels when a process starts, so
// each value is tried in a child process of this test program.
namespace nalo {
namespace {

using test::ScopedLogPixels;

// Its own filter and variable make the child run only the WizardDpiChild tests.
DWORD RunChild(int dpi) { return test::RunDpiChild(dpi, L"WizardDpiChild.*", L"NALO_WIZARD_DPI_CHILD"); }

// Follows the same pattern as the form scaling test: each value is written to LogPixels and
// checked in its own child run.
TEST(WizardDpiTest, WizardScalesToTheScreensPixelsPerInch) {
  for (int dpi : {96, 120, 144}) {
    ScopedLogPixels logPixels(static_cast<DWORD>(dpi));
    ASSERT_TRUE(logPixels.ok());
    EXPECT_EQ(RunChild(dpi), 0u) << "child at " << dpi << " pixels per inch failed";
  }
}

// The main window's look is set at design size before the window exists, and HandleNeeded scales
// it. Most values go through MulDivRound, but the advanced item height goes through ScaleEvenUp;
// at 120, 56 × 120 / 96 = 70. The title band stays one pixel taller than the item height.
TEST(WizardDpiChild, MainWindowSettingsScale) {
  const char* value = std::getenv("NALO_WIZARD_DPI_CHILD");
  if (!value) GTEST_SKIP() << "runs only as the child of WizardScalesToTheScreensPixelsPerInch";
  const int dpi = std::atoi(value);
  ASSERT_EQ(ScreenPixelsPerInch(), dpi);

  Form form;
  form.SetClientSize(784, 561);
  auto* w = New<TNaloWizard>(form, &form);
  TNaloWizardPage* page0 = w->AddPage();
  w->AddPage();
  UseAdvancedLook(*w);
  w->Steps().ActiveFont().SetHeight(-13);
  w->Title().TitleFont().SetHeight(-19);
  w->Title().SetSubtitleTopMargin(4);
  w->SetButtonsWithMargins(true);
  w->SetButtonsMarginRight(15);
  w->SetButtonsHeight(55);
  for (int k = bkStart; k <= bkHelp; ++k) {
    w->Button(k).SetWidth(75);
    w->Button(k).SetHeight(27);
  }
  w->ButtonNext().SetMarginRight(10);
  w->ButtonBack().SetMarginLeft(10);
  w->Loaded();
  form.HandleNeeded();

  ASSERT_EQ(form.CurrentPixelsPerInch(), dpi);
  auto scaled = [dpi](int v) { return MulDivRound(v, dpi, 96); };
  const int itemHeight = ScaleEvenUp(56, dpi, 96);
  EXPECT_EQ(w->Steps().ItemHeight(), itemHeight);
  EXPECT_EQ(w->Steps().ItemEffectHeight(), itemHeight);
  EXPECT_EQ(w->Steps().ActiveFont().Height(), scaled(-13));
  EXPECT_EQ(w->Title().TitleFont().Height(), scaled(-19));
  EXPECT_EQ(w->Title().SubtitleTopMargin(), scaled(4));
  EXPECT_EQ(w->Title().TitleLeft(), scaled(8));
  EXPECT_EQ(w->TitleBand().Height(), itemHeight + 1);
  EXPECT_EQ(w->StepList().Width(), scaled(175));
  EXPECT_EQ(w->ButtonsHeight(), scaled(55));
  EXPECT_EQ(w->ButtonsMarginRight(), scaled(15));
  EXPECT_EQ(w->ButtonNext().MarginRight(), scaled(10));
  EXPECT_EQ(w->ButtonNext().Width(), scaled(75));
  const int barWidth = w->ButtonBar().Width();
  EXPECT_EQ(barWidth, scaled(784));
  // Each term is scaled on its own, so the expected distances add the rounded parts: the right
  // margin, the button widths, the 5-pixel gap and Next's own margin.
  EXPECT_EQ(barWidth - w->ButtonCancel().Button().Left(), scaled(15) + scaled(75));
  EXPECT_EQ(barWidth - w->ButtonNext().Button().Left(), scaled(15) + 2 * scaled(75) + scaled(5) + scaled(10));
  // The page starts right of the scaled step list and below the title band. Its height is what the
  // scaled client leaves after the band and the bar.
  EXPECT_EQ(page0->Bounds(), RectOf(scaled(175), itemHeight + 1, scaled(784) - scaled(175), scaled(561) - itemHeight - 1 - scaled(55)));
  // The active band follows the scaled item height.
  auto steps = test::Render(w->StepList());
  // The middle of the first item lies in the active band, and the middle of the second shows the
  // background.
  EXPECT_EQ(steps->Pixel(3, itemHeight / 2), RGB(218, 21, 24));
  EXPECT_EQ(steps->Pixel(3, itemHeight + itemHeight / 2), RGB(63, 4, 4));
}

}  // namespace
}  // namespace nalo
