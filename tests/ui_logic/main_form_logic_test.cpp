/*
 * Checks the table data and pure decisions behind the main wizard window. Each page has a caption,
 * a title, and sets of enabled and visible buttons. RedirectPageChange picks where Back or Next
 * really lands, given a files flag and whether the licence has been accepted. PlanNavButton
 * decides each navigation button's state and caption. The rest covers the default window
 * placement, clamping stored bounds onto the desktop, sanity checks on stored sizes, PPI scaling
 * and the feature texts.
 */
#include "ui_logic/main_form_logic.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(MainPages, TableOfCaptionsTitlesAndButtons) {
  struct Row {
    TMainPage page;
    const wchar_t* caption;
    const wchar_t* title;
    TNaloWizardButtonSet enabled, visible;
  } rows[] = {
      {wpEULA, L"0. EULA", L"End User License Agreement", ButtonSetOf({bkCancel}), ButtonSetOf({bkNext, bkCancel})},
      {wpWelcome, L"1. Welcome", L"Welcome", ButtonSetOf({bkNext, bkCancel}), ButtonSetOf({bkBack, bkNext, bkCancel})},
      {wpSelectFeatures, L"2. Select Features", L"Select Features", ButtonSetOf({bkBack, bkNext, bkCancel}),
       ButtonSetOf({bkBack, bkNext, bkCancel})},
      {wpSelectDrive, L"3. Select Drives", L"Select Drives", ButtonSetOf({bkBack, bkNext, bkCancel}),
       ButtonSetOf({bkBack, bkNext, bkCancel})},
      {wpSystemAnalyse, L"4. System Analysis", L"System Analysis", ButtonSetOf({bkBack, bkNext, bkCancel}),
       ButtonSetOf({bkBack, bkNext, bkCancel})},
      {wpSummary, L"5. Summary", L"Summary", ButtonSetOf({bkBack, bkNext, bkCancel}), ButtonSetOf({bkBack, bkNext, bkCancel})},
      {wpFinish, L"6. Finished", L"Finished", ButtonSetOf({bkBack, bkNext, bkFinish}), ButtonSetOf({bkBack, bkNext, bkFinish})},
  };
  for (const Row& row : rows) {
    // kMainPages is indexed directly by the TMainPage value, so its rows must stay in page order.
    const MainPageSpec& spec = kMainPages[row.page];
    EXPECT_STREQ(spec.caption, row.caption);
    EXPECT_STREQ(spec.title, row.title);
    EXPECT_EQ(spec.enabled, row.enabled) << row.caption;
    EXPECT_EQ(spec.visible, row.visible) << row.caption;
  }
  EXPECT_STREQ(kMainPages[wpFinish].subTitle, L"System anaylsis is finished.");
}

// Where Next and Back lead from each page: the page order table of the window.
TEST(RedirectPageChange, PathsThroughThePages) {
  // Each case gives the page being left, the page asked for, the files flag and the page actually
  // reached.
  struct Case {
    int from, to;
    bool files;
    int expected;
  } cases[] = {
      {wpEULA, wpWelcome, true, wpWelcome},
      {wpWelcome, wpSelectFeatures, true, wpSelectFeatures},
      {wpWelcome, wpEULA, true, wpWelcome},  // the accepted licence is never shown again
      {wpSelectFeatures, wpSelectDrive, true, wpSelectDrive},
      {wpSelectFeatures, wpSelectDrive, false, wpSystemAnalyse},
      {wpSelectFeatures, wpWelcome, false, wpWelcome},
      {wpSelectDrive, wpSystemAnalyse, true, wpSystemAnalyse},
      {wpSelectDrive, wpSelectFeatures, true, wpSelectFeatures},
      {wpSystemAnalyse, wpSummary, true, wpSummary},
      {wpSystemAnalyse, wpSelectDrive, true, wpSelectDrive},
      {wpSystemAnalyse, wpSelectDrive, false, wpSelectFeatures},
      {wpSummary, wpFinish, false, wpFinish},
      {wpSummary, wpSystemAnalyse, true, wpSelectDrive},
      {wpSummary, wpSystemAnalyse, false, wpSelectFeatures},
      {wpFinish, wpSummary, true, wpSummary},
  };
  // Acceptance is true for every row. With the files flag off, the Select Drives page is skipped
  // both ways. Next from Select Features goes to System Analysis, and Back from System Analysis
  // goes to Select Features. Back from Summary skips System Analysis as well.
  for (const Case& c : cases) {
    EXPECT_EQ(RedirectPageChange(c.from, c.to, c.files, true), c.expected) << c.from << " -> " << c.to;
  }
  // Before acceptance the licence page can be the target (the first start).
  EXPECT_EQ(RedirectPageChange(-1, wpEULA, true, false), wpEULA);
}

// The files flag decides which page is the last choice page. When it is off, Select Features
// already shows "&Start" because Select Drives will be skipped.
TEST(PlanNavButton, NextReadsStartOnTheLastChoicePageAndRunsDisableBackAndNext) {
  struct Case {
    TNaloWizardButtonKind button;
    int page;
    bool enabled, scanning, files;
    bool setEnabled, expectEnabled;
    const wchar_t* caption;
  } cases[] = {
      {bkNext, wpSelectFeatures, true, false, true, true, true, L"&Next >"},
      {bkNext, wpSelectFeatures, true, false, false, true, true, L"&Start"},
      {bkNext, wpSelectDrive, true, false, true, true, true, L"&Start"},
      {bkNext, wpSystemAnalyse, true, true, true, true, false, L"&Next >"},
      {bkNext, wpSystemAnalyse, false, false, true, true, true, L"&Next >"},
      {bkBack, wpSystemAnalyse, true, true, true, true, false, nullptr},
      {bkBack, wpWelcome, false, false, true, true, false, nullptr},
      {bkCancel, wpSystemAnalyse, true, true, true, false, false, L"&Cancel"},
      {bkCancel, wpSystemAnalyse, true, false, true, false, false, L"&Close"},
      {bkCancel, wpSummary, true, true, true, false, false, L"&Close"},
  };
  for (const Case& c : cases) {
    // While a scan runs on System Analysis, Next and Back are disabled. Cancel never changes its
    // enabled state. Its caption reads "&Cancel" only on System Analysis during a scan and
    // "&Close" otherwise, even on Summary when scanning is set.
    const NavButtonPlan plan = PlanNavButton(c.button, c.page, c.enabled, c.scanning, c.files);
    EXPECT_EQ(plan.setEnabled, c.setEnabled);
    // The expected enabled value means something only when the plan changes the enabled state at
    // all.
    if (c.setEnabled) {
      EXPECT_EQ(plan.enabled, c.expectEnabled) << c.button << " on " << c.page;
    }
    // A null expected caption means the plan must leave the button's caption untouched by
    // returning nullptr.
    if (c.caption) {
      ASSERT_NE(plan.caption, nullptr);
      EXPECT_STREQ(plan.caption, c.caption);
    } else {
      EXPECT_EQ(plan.caption, nullptr);
    }
  }
}

TEST(WindowPlacement, DefaultsCentreTheWindow) {
  // The 750 x 550 window is centred on the screen: (1280 - 750) / 2 = 265 and (1024 - 550) / 2 =
  // 237.
  const WindowPlacementValues values = DefaultWindowPlacement(1280, 1024);
  EXPECT_EQ(values.left, 265);
  EXPECT_EQ(values.top, 237);
  EXPECT_EQ(values.width, 750);
  EXPECT_EQ(values.height, 550);
  EXPECT_FALSE(values.maximized);
  // Halves round towards zero on a screen smaller than the window.
  EXPECT_EQ(DefaultWindowPlacement(641, 401).left, -54);
}

TEST(WindowPlacement, ClampingBringsStoredBoundsBackIntoTheDesktop) {
  const Rect desktop{0, 0, 1920, 1080};
  struct Case {
    int left, top, width, height;
    Rect expected;
  } cases[] = {
      {100, 100, 800, 600, RectOf(100, 100, 800, 600)},      // fits
      {2500, 300, 800, 600, RectOf(1120, 300, 800, 600)},    // on a monitor no longer there (right)
      {-3000, -2000, 800, 600, RectOf(0, 0, 800, 600)},      // left and above
      {10, 900, 800, 600, RectOf(10, 480, 800, 600)},        // past the bottom
      {0, 0, 5000, 3000, RectOf(0, 0, 1920, 1080)},          // larger than the desktop
      {2147483000, 2147483000, 800, 600, RectOf(1120, 480, 800, 600)},  // absurd position
      {-2147483647, 5, 2147483647, 600, RectOf(0, 5, 1920, 600)},       // absurd width
  };
  // Bounds are pulled back so the window ends inside the desktop. The right edge lands at 1920,
  // giving left 1120, and the bottom at 1080, giving top 480. A window larger than the desktop
  // shrinks to it. Positions and widths near the int limits must come out right too, so edges are
  // not simply added up.
  for (const Case& c : cases) {
    EXPECT_EQ(ClampToDesktop(c.left, c.top, c.width, c.height, desktop), c.expected) << c.left << "," << c.top;
  }
  // Two monitors side by side, the left one at negative coordinates.
  EXPECT_EQ(ClampToDesktop(-1900, 50, 800, 600, Rect{-1920, 0, 1920, 1080}), RectOf(-1900, 50, 800, 600));
  // ClampTopToMonitor raises a top above the monitor to the monitor's top and keeps a top that is
  // already inside.
  EXPECT_EQ(ClampTopToMonitor(-20, Rect{0, 0, 1920, 1080}), 0);
  EXPECT_EQ(ClampTopToMonitor(40, Rect{0, 0, 1920, 1080}), 40);
}

TEST(WindowPlacement, StoredSizesOutsideReasonAreIgnored) {
  // A stored size is used only if it is positive and not absurdly large; otherwise the default is
  // returned. 1 << 30 counts as absurd.
  EXPECT_EQ(SaneStoredSize(900, 750), 900);
  EXPECT_EQ(SaneStoredSize(0, 750), 750);
  EXPECT_EQ(SaneStoredSize(-5, 750), 750);
  EXPECT_EQ(SaneStoredSize(1 << 30, 750), 750);
}

TEST(ScaleByPpi, LabelsAt144PixelsPerInch) {
  // Values scale relative to 96 pixels per inch: 40 * 144 / 96 = 60 and 100 * 120 / 96 = 125.
  EXPECT_EQ(ScaleByPpi(40, 144), 60);
  EXPECT_EQ(ScaleByPpi(20, 144), 30);
  EXPECT_EQ(ScaleByPpi(20, 96), 20);
  EXPECT_EQ(ScaleByPpi(100, 120), 125);
}

TEST(FeatureTexts, OnePerFeatureInFeatureOrder) {
  // kFeatureTexts is indexed in feature order: Files at 0 and System Information at 4.
  EXPECT_STREQ(kFeatureTexts[0].item, L"Files");
  EXPECT_STREQ(kFeatureTexts[4].item, L"System Information");
  EXPECT_STREQ(kFeatureTexts[1].description,
               L"Searches for installed drivers from Nalowerk GmbH on the current operating system.");
}

}  // namespace
}  // namespace nalo
