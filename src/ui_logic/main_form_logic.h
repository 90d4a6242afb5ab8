#pragma once
// The decisions of the program's main window that need no window: its seven pages, where a
// page change really leads, what each navigation button shows, the feature texts and where
// the window may stand. Portable.
#include <array>
#include <string>

#include "ui_logic/geometry.h"
#include "ui_logic/wizard_logic.h"

namespace nalo {

// Page indices of the main window's wizard, in page order.
enum TMainPage : int {
  wpEULA,
  wpWelcome,
  wpSelectFeatures,
  wpSelectDrive,
  wpSystemAnalyse,
  wpSummary,
  wpFinish,
};
constexpr int kMainPageCount = 7;

struct MainPageSpec {
  const wchar_t* caption;   // entry in the step list
  const wchar_t* title;     // title band
  const wchar_t* subTitle;
  TNaloWizardButtonSet enabled;  // buttons enabled when the window is made
  TNaloWizardButtonSet visible;
};
extern const std::array<MainPageSpec, kMainPageCount> kMainPages;

// Where a page change from `current` to `target` really leads: past the licence once it is
// accepted, past the drive page when files are not searched, and from the summary back to
// the last page of choices.
int RedirectPageChange(int current, int target, bool filesChosen, bool licenceAccepted);

// The page whose Next starts a run: the drive page when files are searched, else the
// feature page.
int LastChoicePage(bool filesChosen);

// What UpdateNavButton does to one button on a page.
struct NavButtonPlan {
  bool setEnabled = false;  // the enabled state is set (to `enabled`)
  bool enabled = false;
  const wchar_t* caption = nullptr;  // new caption; nullptr leaves it
};
// button: bkBack, bkNext or bkCancel (others give an empty plan).
NavButtonPlan PlanNavButton(TNaloWizardButtonKind button, int page, bool enabled, bool scanning, bool filesChosen);

// The five features in TSearchFeature order: list text and description.
struct FeatureText {
  const wchar_t* item;
  const wchar_t* description;
};
extern const std::array<FeatureText, 5> kFeatureTexts;
// Added to a feature's description when this build cannot search it.
inline constexpr const wchar_t* kFeatureNotSearchableNote = L"This version cannot search for it yet.";

// The stored placement of the window (normal rectangle) and its state.
struct WindowPlacementValues {
  bool maximized = false;
  int left = 0;
  int top = 0;
  int width = 750;
  int height = 550;
};
// 750 x 550 centred on a screen of that size (halves rounded towards zero).
WindowPlacementValues DefaultWindowPlacement(int screenWidth, int screenHeight);
// Fits a window (left, top, width, height, any values) into the virtual desktop: no wider or
// higher than it, its left and top edges inside it, moved back when it passes the right or
// bottom edge.
Rect ClampToDesktop(int left, int top, int width, int height, const Rect& desktop);
// A top above the monitor's top comes down to it.
int ClampTopToMonitor(int top, const Rect& monitor);
// Stored sizes below one pixel or beyond any screen fall back to the defaults; a sane
// value is taken as it is.
int SaneStoredSize(int stored, int fallback);

// Multiply-then-divide for pixels-per-inch scaling (integer, as the window does).
int ScaleByPpi(int value, int ppi);

}  // namespace nalo
