#pragma once
// The look of the main window's wizard (step list, title band, button bar) and its seven
// pages, shared by the main window and the control gallery's wizard view. GUI thread only.
#include <array>

#include "controls/wizard.h"
#include "ui_logic/main_form_logic.h"

namespace nalo {

// Fonts, colours, sizes and button captions of the main window's wizard; no picture.
void ApplyMainWizardStyle(TNaloWizard& wizard, TNaloStepPaintStyle style = pspsAdvanced);
// Appends the seven pages with their captions, titles and button sets, in page order; the
// licence page stays out of the step list and the welcome page is white.
std::array<TNaloWizardPage*, kMainPageCount> AddMainPages(TNaloWizard& wizard);

}  // namespace nalo
