#pragma once
// TNaloWizard: a container for step-by-step dialogs. A step list on the left names the pages
// and marks the active one, a title band shows its title and subtitle, a button bar along
// the bottom holds up to six navigation buttons and a text, and exactly one page is shown.
//
// All calls on the GUI thread. Setters that the control refuses leave the old value; only
// the misuse named in each comment raises NaloError.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/button.h"
#include "controls/panel.h"
#include "controls/picture.h"
#include "ui_logic/palette.h"
#include "ui_logic/wizard_logic.h"

namespace nalo {

class TNaloWizard;
class TNaloWizardSteps;
class TNaloWizardTitle;

class TNaloWizardPage : public Panel {
 public:
  // Adds itself to the wizard's pages (last); hidden until activated.
  explicit TNaloWizardPage(TNaloWizard* wizard);
  ~TNaloWizardPage() override;

  TNaloWizard* Wizard() const { return FWizard; }
  bool IsWelcome() const { return FIsWelcome; }

  const std::wstring& Title() const { return FsTitle; }
  // Also sets the caption while that is empty.
  void SetTitle(const std::wstring& title);
  const std::wstring& SubTitle() const { return FsSubTitle; }
  void SetSubTitle(const std::wstring& subTitle);
  bool VisibleInSteps() const { return FVisibleInSteps; }
  void SetVisibleInSteps(bool value);
  TNaloWizardButtonSet EnabledButtons() const { return FEnabledButtons; }
  void SetEnabledButtons(TNaloWizardButtonSet buttons);
  TNaloWizardButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TNaloWizardButtonSet buttons);
  // Only for a kind in VisibleButtons.
  void EnableButton(TNaloWizardButtonKind kind, bool enabled);

 protected:
  void CaptionChanged() override;
  void ColorChanged() override;

 private:
  friend class TNaloWizard;
  void Changed(bool steps, bool title);

  TNaloWizard* FWizard = nullptr;
  bool FIsWelcome = false;
  bool FVisibleInSteps = true;
  std::wstring FsTitle;
  std::wstring FsSubTitle;
  TNaloWizardButtonSet FEnabledButtons = kDefaultPageButtons;
  TNaloWizardButtonSet FVisibleButtons = kDefaultPageButtons;
};

class TNaloWizardStepsSettings {
 public:
  explicit TNaloWizardStepsSettings(TNaloWizardSteps* steps);
  TNaloWizardStepsSettings(const TNaloWizardStepsSettings&) = delete;
  TNaloWizardStepsSettings& operator=(const TNaloWizardStepsSettings&) = delete;

  void Assign(const TNaloWizardStepsSettings& other);

  int Size() const { return FnSize; }
  void SetSize(int value);  // refused: 7 or less
  int ItemHeight() const { return FnItemHeight; }
  void SetItemHeight(int value);  // refused: 15 or less; odd in the advanced style
  int ItemEffectHeight() const { return FnItemEffectHeight; }
  void SetItemEffectHeight(int value);  // refused: 7 or less; above ItemHeight in the advanced style
  int StartX() const { return FnFirstPos.x; }
  void SetStartX(int value);  // refused: 0 or less
  int StartY() const { return FnFirstPos.y; }
  void SetStartY(int value);  // refused: 0 or less
  TNaloStepPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TNaloStepPaintStyle style);
  // Made on first access.
  nalo::Picture& BackgroundImage();
  bool HasBackgroundImage() const { return FBackImage && !FBackImage->Empty(); }
  TColor BackgroundColor() const { return FBackColor; }
  void SetBackgroundColor(TColor color);
  TNaloBackgroundImageStyle BackgroundImageStyle() const { return FBackImageStyle; }
  void SetBackgroundImageStyle(TNaloBackgroundImageStyle style);
  bool Border() const { return FShowBorder; }
  void SetBorder(bool value);
  TColor Color() const { return FStepColor; }
  void SetColor(TColor color);
  TColor ActiveColor() const { return FStepActColor; }
  void SetActiveColor(TColor color);
  TColor DeactiveColor() const { return FStepDeactColor; }
  void SetDeactiveColor(TColor color);
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool value);
  nalo::Font& ActiveFont() { return FActiveFont; }
  const nalo::Font& ActiveFont() const { return FActiveFont; }
  nalo::Font& DeactiveFont() { return FDeactiveFont; }
  const nalo::Font& DeactiveFont() const { return FDeactiveFont; }
  int Width() const;
  void SetWidth(int value);  // refused: below 150
  bool AntialisedBorder() const { return FAntialisedBorder; }
  void SetAntialisedBorder(bool value);

 private:
  friend class TNaloWizardSteps;
  friend class TNaloWizard;
  void Changed();
  void LayoutChanged();

  TNaloWizardSteps* steps_;
  int FnSize = 10;
  int FnItemHeight = 50;
  int FnItemEffectHeight = 50;
  Point FnFirstPos{10, 10};
  TNaloStepPaintStyle FPaintStyle = pspsStandard;
  std::unique_ptr<nalo::Picture> FBackImage;
  TColor FBackColor = kClWindow;
  TNaloBackgroundImageStyle FBackImageStyle = pbisStretch;
  bool FShowBorder = true;
  TColor FStepColor = kClGray;
  TColor FStepActColor = 128;
  TColor FStepDeactColor = kClSilver;
  bool FParentBackground = false;
  nalo::Font FActiveFont;
  nalo::Font FDeactiveFont;
  bool FAntialisedBorder = false;
};

class TNaloWizardTitleSettings {
 public:
  explicit TNaloWizardTitleSettings(TNaloWizardTitle* title);
  TNaloWizardTitleSettings(const TNaloWizardTitleSettings&) = delete;
  TNaloWizardTitleSettings& operator=(const TNaloWizardTitleSettings&) = delete;

  void Assign(const TNaloWizardTitleSettings& other);

  int Height() const { return FnHeight; }
  void SetHeight(int value);
  TColor BackgroundColor() const { return FBackColor; }
  void SetBackgroundColor(TColor color);
  bool Border() const { return FShowBorder; }
  void SetBorder(bool value);
  nalo::Font& TitleFont() { return FTitleFont; }
  const nalo::Font& TitleFont() const { return FTitleFont; }
  int TitleLeft() const { return FTitlePos.x; }
  void SetTitleLeft(int value);  // refused: below 0
  int TitleTop() const { return FTitlePos.y; }
  void SetTitleTop(int value);  // refused: below 0
  nalo::Font& SubtitleFont() { return FSubtitleFont; }
  const nalo::Font& SubtitleFont() const { return FSubtitleFont; }
  int SubtitleLeft() const { return FSubtitleLeft; }
  void SetSubtitleLeft(int value);  // refused: below 0
  int SubtitleTopMargin() const { return FSubtitleTopMargin; }
  void SetSubtitleTopMargin(int value);  // refused: below 0

 private:
  friend class TNaloWizardTitle;
  friend class TNaloWizard;
  void Changed();
  void LayoutChanged();

  TNaloWizardTitle* title_;
  int FnHeight = 50;
  TColor FBackColor = kClWindow;
  bool FShowBorder = true;
  nalo::Font FTitleFont;
  Point FTitlePos{8, 6};
  nalo::Font FSubtitleFont;
  int FSubtitleLeft = 15;
  int FSubtitleTopMargin = 2;
};

// The step list down the left side.
class TNaloWizardSteps : public WinControl {
 public:
  explicit TNaloWizardSteps(TNaloWizard* wizard);
  TNaloWizardStepsSettings* Settings() const { return FSettings.get(); }
  TNaloWizard* Wizard() const { return FWizard; }
  void ChangeScale(int numerator, int denominator) override;

 protected:
  void PaintBackground(HDC) override {}
  void Paint(HDC dc) override;

 private:
  void PaintBackgroundImage(HDC dc);
  void PaintSimple(HDC dc);
  void PaintAdvanced(HDC dc);

  TNaloWizard* FWizard;
  std::unique_ptr<TNaloWizardStepsSettings> FSettings;
};

// The title band at the top right.
class TNaloWizardTitle : public WinControl {
 public:
  explicit TNaloWizardTitle(TNaloWizard* wizard);
  TNaloWizardTitleSettings* Settings() const { return FSettings.get(); }
  TNaloWizard* Wizard() const { return FWizard; }
  void ChangeScale(int numerator, int denominator) override;

 protected:
  void PaintBackground(HDC) override {}
  void Paint(HDC dc) override;

 private:
  TNaloWizard* FWizard;
  std::unique_ptr<TNaloWizardTitleSettings> FSettings;
};

// The button bar along the bottom.
class TNaloWizardButtonsAccess : public Panel {
 public:
  explicit TNaloWizardButtonsAccess(TNaloWizard* wizard);

 protected:
  void Paint(HDC dc) override;
  void BoundsChanged(const Rect& old) override;

 private:
  TNaloWizard* FWizard;
};

// A navigation push button that reports its clicks to its wizard.
class TNaloWizardCustomButton : public TNaloButton {
 public:
  TNaloWizardCustomButton(TNaloWizard* wizard, WinControl* bar, TNaloWizardButtonKind kind);
  TNaloWizardButtonKind Kind() const { return kind_; }
  void Click() override;

 private:
  friend class TNaloWizard;
  TNaloWizard* FWizard;
  TNaloWizardButtonKind kind_;
};

// Access to one navigation button; size changes and margins refresh the buttons.
class TNaloWizardButton {
 public:
  TNaloWizardButton(TNaloWizard* wizard, TNaloWizardCustomButton* button) : wizard_(wizard), button_(button) {}

  const std::wstring& Caption() const { return button_->Caption(); }
  void SetCaption(const std::wstring& caption) { button_->SetCaption(caption); }
  int ModalResult() const { return button_->ModalResult(); }
  void SetModalResult(int value) { button_->SetModalResult(value); }
  bool ShowHint() const { return button_->ShowHint(); }
  void SetShowHint(bool value) { button_->SetShowHint(value); }
  const std::wstring& Hint() const { return button_->Hint(); }
  void SetHint(const std::wstring& hint) { button_->SetHint(hint); }
  int Height() const { return button_->Height(); }
  void SetHeight(int value);
  int Width() const { return button_->Width(); }
  void SetWidth(int value);
  int MarginLeft() const { return FnMarginLeft; }
  void SetMarginLeft(int value);  // refused: below 0
  int MarginRight() const { return FnMarginRight; }
  void SetMarginRight(int value);  // refused: below 0

  TNaloWizardCustomButton& Button() const { return *button_; }

 private:
  friend class TNaloWizard;
  TNaloWizard* wizard_;
  TNaloWizardCustomButton* button_;
  int FnMarginLeft = 0;
  int FnMarginRight = 0;
};

class TNaloWizard : public Panel {
 public:
  // Raises "TNaloWizard needs TWinControl as owner" without a windowed parent.
  explicit TNaloWizard(WinControl* owner);
  ~TNaloWizard() override;

  // The owner calls this once its pages are made: page 0 becomes active (with the events).
  void Loaded();
  bool IsLoaded() const { return FIsLoaded; }

  // A new page, owned by the wizard's form, appended and made active.
  TNaloWizardPage* AddPage();
  // Detaches the page (it stays alive); a neighbour becomes active when it was active.
  void DeletePage(TNaloWizardPage* page);
  void NextPage();
  void PreviousPage();
  bool CanMoveActivePageUp() const { return FPageIndex > 0; }
  bool CanMoveActivePageDown() const { return FPageIndex >= 0 && FPageIndex < PageCount() - 1; }
  void MoveActivePageUp();
  void MoveActivePageDown();
  // nullptr outside 0..PageCount()-1.
  TNaloWizardPage* GetPage(int index) const;
  int PageCount() const { return static_cast<int>(FPages.size()); }

  TNaloWizardPage* ActivePage() const { return FActivePage; }
  // A page of another wizard is ignored.
  void SetActivePage(TNaloWizardPage* page);
  int PageIndex() const { return FPageIndex; }
  // Ignored during an activation and outside 0..PageCount()-1.
  void SetPageIndex(int index);

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor color);
  int BorderWidth() const { return FBorderWidth; }
  // Raises "Invalid Border Width: %d" below 0; 0 switches every border line off, a
  // positive width switches them on.
  void SetBorderWidth(int width);

  // Raise "Steps setting object does not exists." / "Title setting object does not
  // exists." when the object is missing or nothing is assigned. Assigning copies.
  TNaloWizardStepsSettings& Steps();
  void SetSteps(const TNaloWizardStepsSettings* settings);
  TNaloWizardTitleSettings& Title();
  void SetTitle(const TNaloWizardTitleSettings* settings);

  bool ButtonsWithMargins() const { return FNavButtonsWithMargins; }
  void SetButtonsWithMargins(bool value);
  int ButtonsMarginLeft() const { return FNavButtonsMarginLeft; }
  void SetButtonsMarginLeft(int value);
  int ButtonsMarginRight() const { return FNavButtonsMarginRight; }
  void SetButtonsMarginRight(int value);
  int ButtonsSpace() const { return FNavButtonsSpace; }
  void SetButtonsSpace(int value);
  bool ButtonsBorder() const { return FNavButtonsBorder; }
  void SetButtonsBorder(bool value);
  int ButtonsHeight() const;
  void SetButtonsHeight(int value);  // refused: below 35
  const std::wstring& ButtonsText() const { return FNavButtonsText; }
  void SetButtonsText(const std::wstring& text);

  // Raises "Invalid Naviation Button" for a kind outside bkStart..bkHelp.
  TNaloWizardButton& Button(int kind);
  TNaloWizardButton& ButtonStart() { return Button(bkStart); }
  TNaloWizardButton& ButtonBack() { return Button(bkBack); }
  TNaloWizardButton& ButtonNext() { return Button(bkNext); }
  TNaloWizardButton& ButtonFinish() { return Button(bkFinish); }
  TNaloWizardButton& ButtonCancel() { return Button(bkCancel); }
  TNaloWizardButton& ButtonHelp() { return Button(bkHelp); }

  TNaloWizardSteps& StepList() const { return *FSteps; }
  TNaloWizardTitle& TitleBand() const { return *FTitle; }
  TNaloWizardButtonsAccess& ButtonBar() const { return *FNavButtonsPanel; }

  // The target may be replaced by the handler.
  std::function<void(TNaloWizard&, TNaloWizardPage*& toPage)> OnPageChanging;
  std::function<void(TNaloWizard&)> OnPageChanged;
  // Setting stop suppresses the wizard's own reaction.
  std::function<void(TNaloWizard&, bool& stop)> OnButtonStartClick;
  std::function<void(TNaloWizard&, bool& stop)> OnButtonBackClick;
  std::function<void(TNaloWizard&, bool& stop)> OnButtonNextClick;
  std::function<void(TNaloWizard&, bool& stop)> OnButtonFinishClick;
  std::function<void(TNaloWizard&, bool& stop)> OnButtonCancelClick;
  std::function<void(TNaloWizard&, bool& stop)> OnButtonHelpClick;

  // Lays out title band, pages and buttons anew and repaints step list and title band.
  void LayoutWizard(bool allPages = false);
  // Shows and enables the buttons as the active page asks; picks the default button.
  void RefreshButtons();
  void LayoutButtons();
  void ButtonClick(TNaloWizardButtonKind kind);
  void ChangeScale(int numerator, int denominator) override;

 protected:
  void BoundsChanged(const Rect& old) override;

 private:
  friend class TNaloWizardPage;
  void InsertPage(TNaloWizardPage* page);
  void RemovePage(TNaloWizardPage* page, bool destroying);
  bool ShowPage(TNaloWizardPage* toPage);
  void PlacePage(TNaloWizardPage* page);
  void RepaintRegions();
  int TitleHeight() const;

  bool FIsLoaded = false;
  std::vector<TNaloWizardPage*> FPages;
  bool FInSetActivePage = false;
  bool FInChangeTitle = false;
  bool inLayout_ = false;
  TNaloWizardSteps* FSteps = nullptr;
  TNaloWizardTitle* FTitle = nullptr;
  TColor FBorderColor = kClBtnShadow;
  int FBorderWidth = 1;
  bool FNavButtonsBorder = true;
  bool FNavButtonsWithMargins = false;
  int FNavButtonsMarginLeft = 8;
  int FNavButtonsMarginRight = 8;
  int FNavButtonsSpace = 5;
  TNaloWizardButtonsAccess* FNavButtonsPanel = nullptr;
  std::array<std::unique_ptr<TNaloWizardButton>, kWizardButtonCount> FNavButtons;
  std::wstring FNavButtonsText;
  TNaloWizardPage* FActivePage = nullptr;
  int FPageIndex = -1;
};

}  // namespace nalo
