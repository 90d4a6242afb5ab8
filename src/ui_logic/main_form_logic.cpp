/*
 * Holds the wizard's page and feature tables and the rules for page jumps, navigation button state
 * and the main window's stored placement. The page rules take a page number and flags for files
 * chosen, licence accepted or scan running, so the form passes its state on each call. The
 * placement helpers clamp stored window values to the desktop and scale by screen density.
 */
#include "ui_logic/main_form_logic.h"

#include <algorithm>
#include <cstdint>

namespace nalo {

namespace {

// The button set shared by the middle pages.
constexpr TNaloWizardButtonSet kBackNextCancel = ButtonSetOf({bkBack, bkNext, bkCancel});

// Larger than any desktop a stored value could sensibly describe.
constexpr int kMaxStoredSize = 1 << 16;

}  // namespace

// One entry per page in page order, each with three texts (the first carrying the page number) and
// two button sets.
const std::array<MainPageSpec, kMainPageCount> kMainPages = {{
    {L"0. EULA", L"End User License Agreement", L"Please read our End User License Agreement.", ButtonSetOf({bkCancel}),
     ButtonSetOf({bkNext, bkCancel})},
    {L"1. Welcome", L"Welcome", L"Welcome to the NALO System Information utility.", ButtonSetOf({bkNext, bkCancel}),
     kBackNextCancel},
    {L"2. Select Features", L"Select Features", L"Please select the features you would like to search for.",
     kBackNextCancel, kBackNextCancel},
    {L"3. Select Drives", L"Select Drives", L"Please select the disk drives on which to perform a search.",
     kBackNextCancel, kBackNextCancel},
    {L"4. System Analysis", L"System Analysis", L"System analysis is being performed.", kBackNextCancel,
     kBackNextCancel},
    {L"5. Summary", L"Summary", L"Shows the summary of the last system analysis.", kBackNextCancel, kBackNextCancel},
    {L"6. Finished", L"Finished", L"System anaylsis is finished.", ButtonSetOf({bkBack, bkNext, bkFinish}),
     ButtonSetOf({bkBack, bkNext, bkFinish})},
}};

// A name and a description for each of the five searchable features.
const std::array<FeatureText, 5> kFeatureTexts = {{
    {L"Files", L"Searches for installed files from Nalowerk GmbH on the current operating system."},
    {L"Device Drivers", L"Searches for installed drivers from Nalowerk GmbH on the current operating system."},
    {L"Software Products",
     L"Searches for installed software products from Nalowerk GmbH on the current operating system."},
    {L"Registry", L"Searches for registry entries created by Nalowerk GmbH on the current operating system."},
    {L"System Information",
     L"Searches for system and device configurations as well as Nalowerk devices and services on the current "
     L"operating system."},
}};

int RedirectPageChange(int current, int target, bool filesChosen, bool licenceAccepted) {
  // The rules run in this order, each on the target the rules before it produced. Going back to
  // the licence page after accepting it lands on the welcome page.
  if (target == wpEULA && licenceAccepted) target = wpWelcome;
  // Without files chosen the drive page is skipped: forward from features goes to analysis, and
  // back from analysis goes to features.
  if (current == wpSelectFeatures && target == wpSelectDrive && !filesChosen) target = wpSystemAnalyse;
  if (current == wpSystemAnalyse && target == wpSelectDrive && !filesChosen) target = wpSelectFeatures;
  // Going back from the summary skips the analysis page and lands on the last page with choices.
  if (current == wpSummary && target == wpSystemAnalyse) target = filesChosen ? wpSelectDrive : wpSelectFeatures;
  return target;
}

// The last page where the user makes choices; its Next button reads Start.
int LastChoicePage(bool filesChosen) { return filesChosen ? wpSelectDrive : wpSelectFeatures; }

NavButtonPlan PlanNavButton(TNaloWizardButtonKind button, int page, bool enabled, bool scanning, bool filesChosen) {
  NavButtonPlan plan;
  switch (button) {
    case bkBack:
    case bkNext:
      plan.setEnabled = true;
      // While a scan runs on the analysis page, Back and Next are disabled whatever enabled says.
      // Elsewhere enabled is used as given.
      plan.enabled = page == wpSystemAnalyse ? !scanning : enabled;
      if (button == bkNext) plan.caption = page == LastChoicePage(filesChosen) ? L"&Start" : L"&Next >";
      break;
    case bkCancel:
      // Cancel gets only a caption, Cancel while scanning and Close otherwise, and its enabled
      // state is left unplanned. Other buttons get the default plan.
      plan.caption = page == wpSystemAnalyse && scanning ? L"&Cancel" : L"&Close";
      break;
    default:
      break;
  }
  return plan;
}

WindowPlacementValues DefaultWindowPlacement(int screenWidth, int screenHeight) {
  WindowPlacementValues values;
  // The default size is centred on the screen. A screen smaller than the window gives a negative
  // origin.
  values.left = (screenWidth - values.width) / 2;
  values.top = (screenHeight - values.height) / 2;
  return values;
}

Rect ClampToDesktop(int boundsLeft, int boundsTop, int boundsWidth, int boundsHeight, const Rect& desktop) {
  // 64-bit sums: stored values may be anything a registry editor allows.
  int64_t width = std::min<int64_t>(boundsWidth, desktop.Width());
  int64_t height = std::min<int64_t>(boundsHeight, desktop.Height());
  // The size is cut to the desktop and kept non-negative before the origin is moved.
  width = std::max<int64_t>(width, 0);
  height = std::max<int64_t>(height, 0);
  int64_t left = std::max<int64_t>(boundsLeft, desktop.left);
  int64_t top = std::max<int64_t>(boundsTop, desktop.top);
  // A window that overhangs is shifted back by its overhang: desktop {0,0,1920,1080} with left
  // 1800 and width 400 gives left 1520.
  if (left + width > desktop.right) left = desktop.right - width;
  if (top + height > desktop.bottom) top = desktop.bottom - height;
  return RectOf(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height));
}

// Only the top edge is kept on the monitor; no other edge is checked here.
int ClampTopToMonitor(int top, const Rect& monitor) { return std::max(top, monitor.top); }

// Zero, negative values and sizes above 65536 are replaced by the fallback.
int SaneStoredSize(int stored, int fallback) { return stored > 0 && stored <= kMaxStoredSize ? stored : fallback; }

int ScaleByPpi(int value, int ppi) {
  // Scales from a base of 96 pixels per inch, truncating, so 100 at 144 ppi gives 150. The product
  // is taken in 64 bits to avoid overflow.
  return static_cast<int>(static_cast<int64_t>(value) * ppi / 96);
}

}  // namespace nalo
