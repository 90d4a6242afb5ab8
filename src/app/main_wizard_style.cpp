/*
 * Sets the main wizard's look and creates its pages through the wizard's own setters, in two
 * separate steps. ApplyMainWizardStyle sets the step list, the title fonts and the button bar.
 * AddMainPages appends the pages described by kMainPages and returns them indexed by page.
 */
#include "app/main_wizard_style.h"

#include "ui_logic/palette.h"

namespace nalo {

void ApplyMainWizardStyle(TNaloWizard& wizard, TNaloStepPaintStyle style) {
  TNaloWizardStepsSettings& steps = wizard.Steps();
  steps.SetItemHeight(56);
  steps.SetItemEffectHeight(56);
  steps.SetStartX(15);
  steps.SetPaintStyle(style);
  steps.SetBackgroundColor(kClStepsDark);
  steps.SetBackgroundImageStyle(pbisBottomHorizontal);
  steps.SetColor(kClBlack);
  steps.SetActiveColor(kClNaloRed);
  steps.SetDeactiveColor(kClStepsPale);
  // Both step fonts share the face, the height and white text; only the active one is then made
  // bold.
  for (Font* f : {&steps.ActiveFont(), &steps.DeactiveFont()}) {
    f->SetName(L"Segoe UI");
    f->SetHeight(-13);
    f->SetColor(kClWhite);
  }
  steps.ActiveFont().SetStyle(fsBold);
  steps.SetWidth(175);
  wizard.Title().TitleFont().SetName(L"Segoe UI");
  wizard.Title().TitleFont().SetHeight(-19);
  wizard.Title().TitleFont().SetStyle(fsBold);
  wizard.Title().TitleFont().SetColor(kClNaloRed);
  wizard.Title().SubtitleFont().SetName(L"Segoe UI");
  wizard.Title().SubtitleFont().SetHeight(-12);
  wizard.Title().SubtitleFont().SetColor(kClBlack);
  wizard.Title().SetSubtitleTopMargin(4);
  wizard.SetButtonsWithMargins(true);
  wizard.SetButtonsMarginRight(15);
  wizard.SetButtonsHeight(55);
  // captions[k] needs bkStart to bkHelp to be the six values 0 to 5, in this caption order.
  const wchar_t* captions[] = {L"&Start", L"< &Back", L"&Next >", L"&Finish", L"&Close", L"&Help"};
  for (int k = bkStart; k <= bkHelp; ++k) {
    wizard.Button(k).SetCaption(captions[k]);
    wizard.Button(k).SetWidth(75);
    wizard.Button(k).SetHeight(27);
  }
  wizard.ButtonBack().SetMarginLeft(10);
  wizard.ButtonNext().SetMarginRight(10);
}

std::array<TNaloWizardPage*, kMainPageCount> AddMainPages(TNaloWizard& wizard) {
  std::array<TNaloWizardPage*, kMainPageCount> pages{};
  // Pages are added in kMainPages order, so index i of the returned array is the wizard's page i;
  // wpEULA and wpWelcome index that same array.
  for (int i = 0; i < kMainPageCount; ++i) {
    const MainPageSpec& spec = kMainPages[static_cast<size_t>(i)];
    TNaloWizardPage* page = wizard.AddPage();
    page->SetCaption(spec.caption);
    page->SetTitle(spec.title);
    page->SetSubTitle(spec.subTitle);
    page->SetVisibleButtons(spec.visible);
    page->SetEnabledButtons(spec.enabled);
    pages[static_cast<size_t>(i)] = page;
  }
  pages[wpEULA]->SetVisibleInSteps(false);
  pages[wpWelcome]->SetColor(kClWhite);
  return pages;
}

}  // namespace nalo
