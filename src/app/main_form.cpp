/*
 * Implements the program's main window: a wizard whose licence, welcome, feature, drive, analysis,
 * summary and finish pages are built in code, and the glue between those controls, the analysis
 * settings, the definition file and its background update. FormCreate loads the definition,
 * creates the TAnalyse that reports back through OnProcess and OnFinished, and fills the controls
 * from the settings. Page changes and button clicks arrive as wizard events and go through the
 * plan and redirect helpers. During a run, found items are gathered and written to the log edit by
 * one timer, while a second timer polls the update. FinalizeData runs once, from closing or the
 * destructor.
 */
#include "app/main_form.h"

#include <commdlg.h>
#include <richedit.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/analysis_keys.h"
#include "analysis/file_manager.h"
#include "analysis/search_features.h"
#include "app/afx_tools.h"
#include "app/main_wizard_style.h"
#include "app/message_dialog.h"
#include "app/resources.h"
#include "app/vista_font_upgrade.h"
#include "controls/group_box.h"
#include "core/error.h"
#include "definitions/definition_file_win.h"
#include "fileinfo/file_facts.h"
#include "platform/environment.h"
#include "platform/gdi_scope.h"
#include "update/definition_update_win.h"
#include "ui_logic/palette.h"

namespace nalo {

namespace {

// These are design-size values. BuildWizard gives every page these bounds, and the page builders
// lay out their controls from them.
constexpr int kPageWidth = 609;   // page area at design size: client 784 x 561 less the
constexpr int kPageHeight = 449;  // step list, title band and button bar
// Kinds for ApplyCheck, telling it which setting a check mark belongs to.
constexpr int kCheckDrive = 0;
constexpr int kCheckQuickSearch = 1;
constexpr int kCheckFeature = 2;
// At 100 ms the log edit is written at most about ten times a second.
constexpr UINT kMemoWriteIntervalMs = 100;  // gathered memo lines are written this often during a run

std::wstring OwnExePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // When the path is cut off, the call returns the full buffer size, so the buffer doubles: 260,
    // then 520, then 1040, and so on. A return of 0 means failure and gives an empty path.
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// What the user typed into an edit (its window text, not the caption set in code).
std::wstring TypedText(SystemControl& edit) {
  // Before the window exists, the caption set in code is all there is.
  if (!edit.HandleAllocated()) return edit.Caption();
  const HWND window = edit.Handle();
  // Room for the length plus the terminator; the string is then trimmed to the count actually
  // copied.
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
TWaitIndicator::TWaitIndicator(WinControl* parent) : GraphicControl(parent) {
  timer_.SetInterval(100);
  timer_.OnTimer = [this](Timer&) {
    // The phase cycles 0 to 7, one step per 100 ms tick, so a full turn takes 800 ms.
    phase_ = (phase_ + 1) % 8;
    Invalidate();
  };
}

void TWaitIndicator::SetRunning(bool running) {
  // Stopping only disables the timer; the repaint still shows the current phase.
  timer_.SetEnabled(running);
  Invalidate();
}

void TWaitIndicator::Paint(HDC dc) {
  // Eight dots on a circle; the brightest one turns.
  const int size = std::min(Width(), Height());
  const double radius = size * 0.36;
  const int dot = std::max(2, size / 9);
  for (int i = 0; i < 8; ++i) {
    const double angle = i * 3.14159265358979 / 4;
    const int x = static_cast<int>(size / 2 + radius * std::sin(angle));
    const int y = static_cast<int>(size / 2 - radius * std::cos(angle));
    // Adding 8 keeps the age between 0 and 7 when i is greater than the phase.
    const int age = (phase_ - i + 8) % 8;
    const int level = std::min(255, 90 + age * 22);
    const int fade = (level - 90) * 200 / 165;
    // DC state and brush selection are scoped to one dot.
    DcState state(dc);
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ScopedGdiSelection brush(dc, ::CreateSolidBrush(RGB(RedOf(kClNaloRed), GreenOf(kClNaloRed) + fade, BlueOf(kClNaloRed) + fade)));
    ::Ellipse(dc, x - dot, y - dot, x + dot + 1, y + dot + 1);
  }
}

// ---------------------------------------------------------------------------------------
TMainForm::TMainForm() {
  SetCaption(kMainFormCaption);
  SetMainForm(true);
  SetBounds(0, 0, 100, 100);
  SetClientSize(784, 561);
  GetFont().SetName(L"Segoe UI");
  GetFont().SetHeight(-12);
  SetDoubleBuffered(true);
  BuildControls();
  // The update is polled every 2 seconds, but only while a check is running.
  UpdateTimer.SetInterval(2000);
  UpdateTimer.SetEnabled(false);
  UpdateTimer.OnTimer = [this](Timer&) { CollectUpdateResult(); };
  // Both timers start disabled; AddMemoLine and StartDefinitionUpdate switch them on.
  MemoTimer.SetInterval(kMemoWriteIntervalMs);
  MemoTimer.SetEnabled(false);
  MemoTimer.OnTimer = [this](Timer&) { FlushMemo(); };
  // The handlers are bound here, so closing works even before Create.
  OnCloseQuery = [this](Form&) { return FormCloseQuery(); };
  OnClose = [this](Form&) { FormClose(); };
}

TMainForm::~TMainForm() {
  // Runs FinalizeData only when closing has not already done so, so the settings are saved exactly
  // once.
  if (!closed_) FinalizeData();
}

bool TMainForm::Create(int showCommand) {
  // FormCreate needs a window handle: the Vista fonts are applied to it, and the licence frame
  // posts to its own window. Without a handle the form is not shown.
  HandleNeeded();
  if (!HandleAllocated()) return false;
  wWizard->Loaded();
  FormCreate();
  ShowForm();
  // The maximized show comes after the normal show.
  if (showCommand == SW_SHOWMAXIMIZED) ::ShowWindow(Handle(), SW_SHOWMAXIMIZED);
  return true;
}

SystemControl* TMainForm::AddStatic(WinControl* parent, const std::wstring& text, int left, int top, int width,
                                    int height, DWORD style) {
  auto* label = New<SystemControl>(*this, parent, L"STATIC", style);
  label->SetBounds(left, top, width, height);
  label->SetCaption(text);
  return label;
}

SystemControl* TMainForm::AddCheckBox(WinControl* parent, const std::wstring& text, int left, int top, int width) {
  auto* box = New<SystemControl>(*this, parent, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX);
  box->SetBounds(left, top, width, 19);
  box->SetCaption(text);
  return box;
}

void TMainForm::BuildControls() {
  BuildWizard();
  // Created after BuildWizard because its parent is the licence page.
  EulaFrame_ = New<TEulaFrame>(*this, pages_[wpEULA]);
  BuildWelcomePage();
  BuildFeaturePage();
  BuildDrivePage();
  BuildAnalysePage();
  // The summary views need their page, so they are built after the wizard.
  summary_ = std::make_unique<TSummaryViews>(*this, pages_[wpSummary]);
  BuildFinishPage();
}

void TMainForm::BuildWizard() {
  wWizard = New<TNaloWizard>(*this, this);
  ApplyMainWizardStyle(*wWizard);
  TNaloWizardStepsSettings& steps = wWizard->Steps();
  const std::string png = ProgramResource(L"STEPS_BACKGROUND");
  // A missing or undecodable image leaves the step list without a background.
  if (png.empty() || !steps.BackgroundImage().LoadFromMemory(png.data(), png.size())) steps.BackgroundImage().Clear();
  pages_ = AddMainPages(*wWizard);
  for (TNaloWizardPage* page : pages_) page->SetBounds(0, 0, kPageWidth, kPageHeight);

  // The wizard's events are forwarded to the form's members; the bool out-parameters of the button
  // events are left untouched.
  wWizard->OnPageChanging = [this](TNaloWizard&, TNaloWizardPage*& toPage) { OnActivePageChanging(toPage); };
  wWizard->OnPageChanged = [this](TNaloWizard&) { OnActivePageChanged(); };
  wWizard->OnButtonNextClick = [this](TNaloWizard&, bool&) { OnNextButtonClick(); };
  wWizard->OnButtonCancelClick = [this](TNaloWizard&, bool&) { OnCancelButtonClick(); };
  wWizard->OnButtonFinishClick = [this](TNaloWizard&, bool&) { OnFinishButtonClick(); };
}

void TMainForm::BuildWelcomePage() {
  TNaloWizardPage* page = pages_[wpWelcome];
  const int width = kPageWidth - 30;
  lbDescription = New<Label>(*this, page);
  lbDescription->SetBounds(15, 15, width, 30);
  lbDescription->SetWordWrap(true);
  lbDescription->SetEllipsis(Ellipsis::kEnd);
  lbDescription->SetAnchors(akLeft | akTop | akRight);
  lbDescription->SetCaption(
      L"This program can be used to analyze installed files, software products, drivers, and registry entries from "
      L"Nalowerk GmbH.");
  lbNotice = New<Label>(*this, page);
  lbNotice->SetBounds(15, 50, width, 15);
  lbNotice->SetAnchors(akLeft | akTop | akRight);
  lbNotice->SetCaption(L"To navigate through the application wizard please use the buttons below.");

  auto* gbSoftwareInfo = New<GroupBox>(*this, page);
  gbSoftwareInfo->SetBounds(15, 80, width, 95);
  gbSoftwareInfo->SetAnchors(akLeft | akTop | akRight);
  gbSoftwareInfo->SetCaption(L"Software Information");
  // These labels are children of the page placed over the group box, not children of the box.
  lbSoftwareVersion = AddStatic(page, L"Version ---", 30, 102, width - 30, 17);
  lbSoftwareCopyright = AddStatic(page, L"Copyright Nalowerk GmbH", 30, 122, width - 30, 17);
  lbSoftwareRights = AddStatic(page, L"All rights reserved.", 30, 142, width - 30, 17);

  auto* groupBox1 = New<GroupBox>(*this, page);
  groupBox1->SetBounds(15, 190, width, 95);
  groupBox1->SetAnchors(akLeft | akTop | akRight);
  groupBox1->SetCaption(L"Definition Information");
  lbDefinitionVersion = AddStatic(page, L"Version ---", 30, 212, width - 100, 17);
  btnCheckUpdateManual = New<SystemControl>(*this, page, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
  btnCheckUpdateManual->SetBounds(width - 125, 208, 120, 25);
  btnCheckUpdateManual->SetCaption(L"Check for Update");
  btnCheckUpdateManual->SetVisible(false);
  // A manual check always counts as requested by the user.
  btnCheckUpdateManual->OnCommand = [this](SystemControl&, WORD code) {
    if (code == BN_CLICKED) BeginUpdateCheck(true);
  };
  // Stays hidden until an update check starts.
  WaitPanel = New<Panel>(*this, page);
  WaitPanel->SetBounds(width - 32, 212, 32, 32);
  WaitPanel->SetColor(kClWhite);
  WaitPanel->SetVisible(false);
  WaitImage_ = New<TWaitIndicator>(*this, WaitPanel);
  WaitImage_->SetBounds(0, 0, 32, 32);
  cbAutoUpdates = AddCheckBox(page, L"Update automatically", 30, 250, 300);
  cbAutoUpdates->OnCommand = [this](SystemControl&, WORD code) {
    if (code == BN_CLICKED) OnAutoUpdatesClick();
  };
}

void TMainForm::BuildFeaturePage() {
  TNaloWizardPage* page = pages_[wpSelectFeatures];
  bvlFeatures = New<TNaloBevel>(*this, page);
  bvlFeatures->SetBounds(15, 15, kPageWidth - 30, kPageHeight - 30);
  bvlFeatures->SetAnchors(akLeft | akTop | akRight | akBottom);
  clbFeatureSelect = New<CheckListBox>(*this, page);
  clbFeatureSelect->SetBounds(17, 17, kPageWidth - 34, kPageHeight - 34 - 70);
  clbFeatureSelect->SetAnchors(akLeft | akTop | akRight | akBottom);
  clbFeatureSelect->SetItemHeight(20);
  for (size_t i = 0; i < kFeatureTexts.size(); ++i) {
    clbFeatureSelect->Add(kFeatureTexts[i].item);
    // Features this build cannot search stay listed but greyed, with a note.
    if (!FeatureSearchable(static_cast<int>(i))) clbFeatureSelect->SetGreyed(static_cast<int>(i), true, L"not in this version");
  }
  clbFeatureSelect->OnClickCheck = [this](CheckListBox&, int index) { OnFeatureSelectChecked(index); };
  clbFeatureSelect->OnSelect = [this](CheckListBox&) { OnFeatureSelect(); };
  ipFeatures = New<TNaloInfoPanel>(*this, page);
  ipFeatures->SetBounds(17, kPageHeight - 17 - 70, kPageWidth - 34, 70);
  ipFeatures->SetAnchors(akLeft | akRight | akBottom);
  ipFeatures->Caption().SetText(L"Please select a feature");
  ipFeatures->Caption().SetLeft(23);
  ipFeatures->Caption().SetTop(10);
  ipFeatures->Caption().GetFont().SetName(L"Segoe UI");
  ipFeatures->Caption().GetFont().SetHeight(-13);
  ipFeatures->SubCaption().SetText(L"to get detailed information about a feature.");
  ipFeatures->SubCaption().SetLeft(23);
  ipFeatures->SubCaption().SetTop(32);
  ipFeatures->SubCaption().SetWordWrap(true);
  ipFeatures->SubCaption().GetFont().SetName(L"Segoe UI");
  ipFeatures->SubCaption().GetFont().SetHeight(-12);
}

void TMainForm::BuildDrivePage() {
  TNaloWizardPage* page = pages_[wpSelectDrive];
  clbDriveSelect = New<CheckListBox>(*this, page);
  clbDriveSelect->SetBounds(15, 15, kPageWidth - 30, kPageHeight - 30 - 30);
  clbDriveSelect->SetAnchors(akLeft | akTop | akRight | akBottom);
  clbDriveSelect->SetItemHeight(20);
  // Starts disabled; InitializeControls enables the list when quick search is off.
  clbDriveSelect->SetEnabled(false);
  clbDriveSelect->OnClickCheck = [this](CheckListBox&, int index) { OnDriveSelectChecked(index); };
  cbQuickSearch = AddCheckBox(page, L"Quick analysis", 15, kPageHeight - 15 - 20, kPageWidth - 30);
  cbQuickSearch->SetAnchors(akLeft | akRight | akBottom);
  cbQuickSearch->OnCommand = [this](SystemControl&, WORD code) {
    if (code == BN_CLICKED) OnQuickSearchClick();
  };
}

void TMainForm::BuildAnalysePage() {
  TNaloWizardPage* page = pages_[wpSystemAnalyse];
  // A RichEdit: appending to Wine's EDIT costs time in proportion to all the text it holds
  // (over 100 ms a write once a long run has filled it), RichEdit's append stays short.
  mAnalyseProcess = New<SystemControl>(*this, page, RichEditClass(),
                                       WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                           ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                       WS_EX_CLIENTEDGE);
  mAnalyseProcess->SetBounds(15, 15, kPageWidth - 30, kPageHeight - 30 - 26);
  mAnalyseProcess->SetAnchors(akLeft | akTop | akRight | akBottom);
  mAnalyseProcess->SetColor(kClWindow);
  mAnalyseProcess->SetParentColor(false);
  // SS_PATHELLIPSIS shortens a long path in its middle, so the file name stays readable in the
  // status line.
  lbAnalyseCurrProcess = AddStatic(page, L"", 15, kPageHeight - 15 - 20, kPageWidth - 30, 20,
                                   SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS | SS_CENTERIMAGE);
  lbAnalyseCurrProcess->SetAnchors(akLeft | akRight | akBottom);
}

void TMainForm::BuildFinishPage() {
  TNaloWizardPage* page = pages_[wpFinish];
  cbSaveData = AddCheckBox(page, L"Save the analysis data", 15, 15, kPageWidth - 30);
  cbSaveData->OnCommand = [this](SystemControl&, WORD code) {
    if (code == BN_CLICKED) OnSaveDataClick();
  };
  eSaveFileName = New<SystemControl>(*this, page, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  eSaveFileName->SetBounds(15, 42, kPageWidth - 30 - 85, 23);
  eSaveFileName->SetAnchors(akLeft | akTop | akRight);
  eSaveFileName->SetEnabled(false);
  eSaveFileName->SetColor(kClWindow);
  eSaveFileName->SetParentColor(false);
  btnSaveBrowse = New<SystemControl>(*this, page, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
  btnSaveBrowse->SetBounds(kPageWidth - 15 - 75, 40, 75, 27);
  btnSaveBrowse->SetAnchors(akTop | akRight);
  btnSaveBrowse->SetCaption(L"Browse...");
  btnSaveBrowse->SetEnabled(false);
  btnSaveBrowse->OnCommand = [this](SystemControl&, WORD code) {
    if (code == BN_CLICKED) OnSaveBrowseClick();
  };
  cbSendData = AddCheckBox(page, L"Send the analysis data to Nalowerk GmbH", 15, 80, kPageWidth - 30);
  // Hidden, yet its check state is still read on Finish and stored on close.
  cbSendData->SetVisible(false);
}

// ---------------------------------------------------------------------------------------
bool TMainForm::FeatureSearchable(int index) { return IsFeatureSearchable(index); }

// False before the analysis exists, which happens before FormCreate and after FinalizeData.
bool TMainForm::FilesChosen() const { return m_Analyse && m_Analyse->Settings().Features().Has(sfFiles); }

int TMainForm::PageIndexOf(const TNaloWizardPage* page) const {
  for (int i = 0; i < kMainPageCount; ++i) {
    // The index into pages_; -1 for any page not held there.
    if (pages_[static_cast<size_t>(i)] == page) return i;
  }
  return -1;
}

void TMainForm::FormCreate() {
  // The Vista font upgrade runs only where IsVistaOrLater is set.
  if (IsVistaOrLater) ApplyVistaFonts(Handle());
  InitializeData();
  InitializeControls();
  // Runs last because, when the licence is already accepted, it can move the wizard on to the next
  // page.
  EulaFrame_->Initialize(wWizard, pages_[wpEULA], kProgramRegPath);
}

void TMainForm::InitializeData() {
  m_fDefinitionAutoUpdates = true;
  LoadWindowSettings();
  LocateDefinitionFile(m_DefFileInfo);
  m_DefData = std::make_unique<TDefinitionData>();
  std::wstring message;
  // On a failed load the user is warned, the last backup is restored and the load is tried again.
  // The second result is not checked; m_DefData->Loaded then decides whether Next is enabled.
  if (!LoadDefinitionFile(m_DefFileInfo.sFileName, *m_DefData, message)) {
    ShowTaskMessage(message, mtWarning, {mbOK}, std::wstring());
    (void)RestoreDefinitionBackup(m_DefFileInfo.sFileName, m_DefFileInfo.sLastBackup);
    std::wstring second;
    (void)LoadDefinitionFile(m_DefFileInfo.sFileName, *m_DefData, second);
  }
  // TAnalyse keeps the raw definition pointer, which is why FinalizeData frees the analysis before
  // the definition.
  m_Analyse = std::make_unique<TAnalyse>(m_DefData.get());
  m_Analyse->OnProcess = [this](TProcessType type, const std::wstring& t1, const std::wstring& t2) {
    AnalyseProcess(type, t1, t2);
  };
  m_Analyse->OnFinished = [this](bool) { ShowAnalysisResults(); };
  ShowVersionInfo();
  ShowCopyright();
  // Next on the welcome page depends on a loaded definition.
  UpdateNavButton(bkNext, wpWelcome, m_DefData->Loaded);
}

void TMainForm::InitializeControls() {
  const int ppi = CurrentPixelsPerInch();
  // Only above 96 ppi are the two welcome labels made taller and the notice moved below the
  // description.
  if (ppi > 96) {
    lbDescription->SetHeight(ScaleByPpi(40, ppi));
    lbNotice->SetTop(lbDescription->Top() + lbDescription->Height() + 5);
    lbNotice->SetHeight(ScaleByPpi(20, ppi));
  }
  TSettings& settings = m_Analyse->Settings();
  // Features this build cannot search are not offered; the run and the views follow the list.
  for (int i = 0; i < 5; ++i) {
    if (!FeatureSearchable(i)) (void)settings.SetFeature(i, false);
  }
  clbDriveSelect->Clear();
  for (int i = 0; i < settings.Drives().Count(); ++i) {
    TLogicalDrive* drive = settings.Drives().Items(i);
    // Each item keeps its drive as item data; ApplyCheck and RefreshDriveChecks read it back.
    const int at = clbDriveSelect->Add(drive->DisplayText(), drive);
    clbDriveSelect->SetChecked(at, drive->Selected());
  }
  clbDriveSelect->SetEnabled(!settings.QuickSearch());
  // While settingCheck_ is set, OnQuickSearchClick ignores notifications caused by states set in
  // code.
  settingCheck_ = true;
  cbQuickSearch->Send(BM_SETCHECK, settings.QuickSearch() ? BST_CHECKED : BST_UNCHECKED);
  cbQuickSearch->SetCaption(L"Quick analysis (" + GetSystemDir() + L")");
  for (int i = 0; i < 5; ++i) clbFeatureSelect->SetChecked(i, settings.Features().Has(i));
  cbSaveData->Send(BM_SETCHECK, settings.SaveData() ? BST_CHECKED : BST_UNCHECKED);
  eSaveFileName->SetCaption(settings.SaveTarget());
  cbSendData->Send(BM_SETCHECK, settings.SendData() ? BST_CHECKED : BST_UNCHECKED);
  settingCheck_ = false;
  // A state set in code raises the click handlers as a user's click would.
  OnSaveDataClick();
}

void TMainForm::ShowVersionInfo() {
  TFileVersion file = TFileVersion::Create(OwnExePath());
  m_vAppVersion = EmptyVersion;
  // An invalid version resource leaves EmptyVersion.
  if (file.m_isValid) InitVersion(m_vAppVersion, file.m_major, file.m_minor, file.m_revision, file.m_build);
  lbSoftwareVersion->SetCaption(VersionToString(m_vAppVersion, true));
  if (m_DefData && m_DefData->Loaded) {
    lbDefinitionVersion->GetFont().SetColor(kClBlack);
    std::wstring text = VersionToString(m_DefData->FileVersion, true);
    if (!m_DefData->FileDate.empty()) text += L" - " + m_DefData->FileDate;
    lbDefinitionVersion->SetCaption(text);
  } else {
    lbDefinitionVersion->GetFont().SetColor(kClRed);
    lbDefinitionVersion->SetCaption(L"Version Unknown");
  }
}

void TMainForm::ShowCopyright() {
  std::wstring copyright;
  if (GetLegalCopyright(OwnExePath(), copyright) && !copyright.empty() && copyright != L"---") {
    lbSoftwareCopyright->SetCaption(L"Copyright " + copyright);
    wWizard->SetButtonsText(copyright);
  }
}

void TMainForm::UpdateNavButton(TNaloWizardButtonKind button, TMainPage page, bool enabled) {
  if (!m_Analyse) return;
  // PlanNavButton decides separately whether to set the enabled state and whether to change the
  // caption.
  const NavButtonPlan plan = PlanNavButton(button, page, enabled, m_Analyse->Scanning(), FilesChosen());
  if (plan.setEnabled) pages_[page]->EnableButton(button, plan.enabled);
  if (plan.caption) wWizard->Button(button).SetCaption(plan.caption);
}

void TMainForm::OnActivePageChanging(TNaloWizardPage*& toPage) {
  const int current = PageIndexOf(wWizard->ActivePage());
  int target = PageIndexOf(toPage);
  // A target that is not one of the main pages is let through unchanged.
  if (target < 0) return;
  // The redirect can replace the target depending on the files choice and the licence state, and
  // toPage is rewritten by reference so the wizard lands there.
  target = RedirectPageChange(current, target, FilesChosen(), EulaFrame_ && EulaFrame_->Accepted());
  toPage = pages_[static_cast<size_t>(target)];
  const auto page = static_cast<TMainPage>(target);
  // The buttons are planned for the page actually landed on; Back is off on the welcome page and
  // Next is off on the finish page.
  UpdateNavButton(bkBack, page, page != wpWelcome);
  UpdateNavButton(bkNext, page, page != wpFinish);
  UpdateNavButton(bkCancel, page, true);
}

void TMainForm::OnActivePageChanged() {
  // An auto-update check starts each time the welcome page becomes active.
  if (wWizard->ActivePage() == pages_[wpWelcome] && m_fDefinitionAutoUpdates && m_Analyse) BeginUpdateCheck(false);
}

void TMainForm::OnNextButtonClick() {
  const int page = PageIndexOf(wWizard->ActivePage());
  if (page == wpEULA) {
    // Next on the licence page means the licence was accepted, and it is stored.
    EulaFrame_->Finalize(true);
  } else if (page == LastChoicePage(FilesChosen())) {
    // Which page is the last choice page depends on whether files are chosen; Next there starts
    // the run.
    StartAnalysis();
  }
}

void TMainForm::OnCancelButtonClick() {
  // During a run, Cancel stops the analysis instead of closing, and the Cancel button is planned
  // again.
  if (wWizard->ActivePage() == pages_[wpSystemAnalyse] && IsAnalysing()) {
    if (StopAnalysis()) UpdateNavButton(bkCancel, wpSystemAnalyse, true);
    return;
  }
  Close();
}

void TMainForm::OnFinishButtonClick() {
  const bool save = cbSaveData->Send(BM_GETCHECK) == BST_CHECKED;
  const bool send = cbSendData->Send(BM_GETCHECK) == BST_CHECKED;
  if (save || send) {
    // Sending without saving writes to the standard analysis file name in the definition's local
    // path.
    const std::wstring name = save ? TypedText(*eSaveFileName) : AnalysisFileNameIn(m_DefFileInfo.sLocalPath);
    std::wstring problem;
    if (!WriteAnalysisFile(name, problem)) {
      // Closing now would leave the user believing the file was saved.
      ShowTaskMessage(L"The analysis file could not be written: " + problem, mtError, {mbOK}, std::wstring());
      return;
    }
  }
  Close();
}

bool TMainForm::WriteAnalysisFile(const std::wstring& fileName, std::wstring& problem) {
  if (fileName.empty()) {
    problem = L"no file name is given.";
    return false;
  }
  // The writer is built with the checksum key read from the analysis file keys.
  TFileManager manager(ReadAnalysisFileKeys().checksumKey);
  try {
    if (!manager.WriteToFile(fileName, *m_Analyse, m_vAppVersion, m_DefData->FileVersion)) {
      problem = L"its content could not be built.";
      return false;
    }
  } catch (const NaloError& error) {
    problem = error.Message();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
bool TMainForm::ApplyCheck(int kind, bool& checked, int index) {
  if (!m_Analyse) return false;
  TSettings& settings = m_Analyse->Settings();
  switch (kind) {
    case kCheckDrive: {
      auto* drive = static_cast<TLogicalDrive*>(clbDriveSelect->Data(index));
      // Without a drive, checked is left unchanged, so the caller writes back the same mark.
      if (!drive) return false;
      drive->SetSelected(checked);
      return true;
    }
    case kCheckQuickSearch:
      settings.SetQuickSearch(checked);
      if (settings.QuickSearch() == checked) return true;
      checked = settings.QuickSearch();
      return false;
    case kCheckFeature:
      // A feature this build cannot search can be unchecked but never checked.
      if (checked && !FeatureSearchable(index)) {
        checked = false;
        return false;
      }
      if (settings.SetFeature(index, checked)) return true;
      checked = settings.HasFeature(index);
      return false;
    default: return false;
  }
}

bool TMainForm::AnyItemChecked(const CheckListBox& list) const {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Checked(i)) return true;
  }
  return false;
}

void TMainForm::OnFeatureSelectChecked(int index) {
  bool checked = clbFeatureSelect->Checked(index);
  // The control is rewritten only when the setting refused the new state.
  if (!ApplyCheck(kCheckFeature, checked, index)) clbFeatureSelect->SetChecked(index, checked);
  // Selecting the clicked item makes the info panel describe it.
  clbFeatureSelect->SetItemIndex(index);
  OnFeatureSelect();
  // Next on the feature page needs at least one checked feature.
  UpdateNavButton(bkNext, wpSelectFeatures, AnyItemChecked(*clbFeatureSelect));
}

void TMainForm::OnDriveSelectChecked(int index) {
  bool checked = clbDriveSelect->Checked(index);
  if (!ApplyCheck(kCheckDrive, checked, index)) clbDriveSelect->SetChecked(index, checked);
  UpdateNavButton(bkNext, wpSelectDrive, AnyItemChecked(*clbDriveSelect));
}

void TMainForm::OnFeatureSelect() {
  const int index = clbFeatureSelect->ItemIndex();
  // Indexes outside the feature table, including -1 for no selection, leave the panel as it is.
  if (index < 0 || index >= static_cast<int>(kFeatureTexts.size())) return;
  ipFeatures->Caption().SetText(clbFeatureSelect->Text(index));
  std::wstring description = kFeatureTexts[static_cast<size_t>(index)].description;
  if (!FeatureSearchable(index)) description += std::wstring(L" ") + kFeatureNotSearchableNote;
  ipFeatures->SubCaption().SetText(description);
}

void TMainForm::OnQuickSearchClick() {
  // Ignored while code sets the check box.
  if (settingCheck_) return;
  bool checked = cbQuickSearch->Send(BM_GETCHECK) == BST_CHECKED;
  if (!ApplyCheck(kCheckQuickSearch, checked, -1)) {
    cbQuickSearch->Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
  }
  // Quick search disables the drive list and makes it show the drives' own selection again. Next
  // is forced on, since no drive check is needed.
  clbDriveSelect->SetEnabled(!checked);
  if (checked) {
    RefreshDriveChecks();
    clbDriveSelect->SetItemIndex(-1);
    pages_[wpSelectDrive]->EnableButton(bkNext, true);
  }
}

void TMainForm::RefreshDriveChecks() {
  for (int i = 0; i < clbDriveSelect->Count(); ++i) {
    auto* drive = static_cast<TLogicalDrive*>(clbDriveSelect->Data(i));
    clbDriveSelect->SetChecked(i, drive && drive->Selected());
  }
}

void TMainForm::OnSaveDataClick() {
  const bool save = cbSaveData->Send(BM_GETCHECK) == BST_CHECKED;
  eSaveFileName->SetEnabled(save);
  btnSaveBrowse->SetEnabled(save);
}

void TMainForm::OnSaveBrowseClick() {
  const std::wstring current = TypedText(*eSaveFileName);
  std::wstring folder = ExtractFolderPart(current);
  std::wstring name = ExtractFileNamePart(current);
  std::wstring buffer = name;
  // The buffer holds at least 32768 characters, with the current name first so the dialog opens
  // with it. For example, "a.xml" takes 5 characters and is followed by 32763 nulls.
  buffer.resize(std::max<size_t>(buffer.size() + 1, 32768), L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Handle();
  // The filter is a double-null-terminated pair list; the literal's own terminator supplies the
  // final null.
  const wchar_t filter[] = L"NALO system analysis files (*.xml)\0*.xml\0";
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = L"xml";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER;
  // c_str stops at the first null, so the padding is not copied into the caption.
  if (::GetSaveFileNameW(&dialog)) eSaveFileName->SetCaption(buffer.c_str());
}

void TMainForm::StoreFinishChoices() {
  if (!m_Analyse) return;
  TSettings& settings = m_Analyse->Settings();
  // Called from FinalizeData, so the finish page's choices are kept in the settings for the next
  // start.
  settings.SetSaveData(cbSaveData->Send(BM_GETCHECK) == BST_CHECKED);
  settings.SetSaveTarget(TypedText(*eSaveFileName));
  settings.SetSendData(cbSendData->Send(BM_GETCHECK) == BST_CHECKED);
}

// ---------------------------------------------------------------------------------------
void TMainForm::StartAnalysis() {
  // The memo takes 32,767 characters unless told otherwise; a long run's lines, and the
  // closing ones, must not be dropped silently. No wrapping: long paths scroll sideways.
  mAnalyseProcess->Send(EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  // EM_SETTARGETDEVICE with a null device and a width of 1 turns word wrap off in a RichEdit.
  mAnalyseProcess->Send(EM_SETTARGETDEVICE, 0, 1);
  // A second run starts from an empty buffer and an empty edit.
  memoPending_.clear();
  memoPendingLines_ = 0;
  mAnalyseProcess->SetCaption(L"");
  AddMemoLine(L"System analysis started...");
  // The start line is written at once, not on the next tick.
  FlushMemo();
  // Whether the start succeeded is not checked here; failures arrive through OnProcess.
  if (m_Analyse) (void)m_Analyse->Start();
}

// A run over a large tree reports thousands of found files: the lines are gathered and written
// together when the timer comes, so the GUI thread writes into the memo a few times a second
// instead of once a line. The closing lines of a run are written at once.
void TMainForm::AddMemoLine(const std::wstring& line) {
  // A line break goes before every buffered line except the first. For example, adding "a" and
  // then "b" gives "a\r\nb" and a count of 2.
  if (memoPendingLines_++ > 0) memoPending_ += L"\r\n";
  memoPending_ += line;
  // The first buffered line starts the timer, and FlushMemo stops it again.
  if (!MemoTimer.Enabled()) MemoTimer.SetEnabled(true);
}

void TMainForm::FlushMemo() {
  MemoTimer.SetEnabled(false);
  // With nothing buffered, only the timer is stopped.
  if (memoPendingLines_ == 0) return;
  const HWND memo = mAnalyseProcess->Handle();
  const int length = ::GetWindowTextLengthW(memo);
  // A line break separates old text from the batch, except when the edit is empty.
  const std::wstring text = length > 0 ? L"\r\n" + memoPending_ : memoPending_;
  ::SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(length), length);
  ::SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  memoPending_.clear();
  memoPendingLines_ = 0;
}

void TMainForm::AnalyseProcess(TProcessType eType, const std::wstring& text1, const std::wstring& text2) {
  switch (eType) {
    case ptStarted: break;
    // The closing lines are written at once, and all three buttons are planned again for the
    // analysis page.
    case ptStopped:
      AddMemoLine(L"");
      AddMemoLine(text1);
      FlushMemo();
      UpdateNavButton(bkBack, wpSystemAnalyse, true);
      UpdateNavButton(bkNext, wpSystemAnalyse, true);
      UpdateNavButton(bkCancel, wpSystemAnalyse, true);
      lbAnalyseCurrProcess->SetCaption(L"");
      break;
    // An information message is written at once like the closing lines, but the buttons stay as
    // they are.
    case ptInformation:
      AddMemoLine(L"");
      AddMemoLine(text1);
      FlushMemo();
      lbAnalyseCurrProcess->SetCaption(L"");
      break;
    // Names found on the system are outside texts: one line each, controls escaped.
    case ptFileFound: AddMemoLine(L"File '" + SummaryText(text1) + L"' found"); break;
    case ptDriverFound: AddMemoLine(L"Device driver '" + SummaryText(text1) + L"' found"); break;
    case ptProductFound: AddMemoLine(L"Software product '" + SummaryText(text1) + L"' found"); break;
    case ptRegistryKeyFound: AddMemoLine(L"Registry key '" + SummaryText(text1) + L"' found"); break;
    case ptRegistryKeyValueFound:
      AddMemoLine(L"Registry value '" + SummaryText(text1) + L"' found in key '" + SummaryText(text2) + L"'");
      break;
    case ptScanDirectory:
    case ptScanDriver:
    case ptScanProduct:
    case ptScanRegistry:
    // Scan steps only change the status line and add nothing to the log.
    case ptScanSystem: lbAnalyseCurrProcess->SetCaption(SummaryText(text1)); break;
  }
}

void TMainForm::ShowAnalysisResults() {
  // Calls that arrive while the run is still scanning are ignored.
  if (!m_Analyse || m_Analyse->Scanning()) return;
  summary_->ShowAnalysisResults(*m_Analyse, m_DefData.get());
}

bool TMainForm::IsAnalysing() const { return m_Analyse && m_Analyse->Scanning(); }

bool TMainForm::StopAnalysis() {
  if (!IsAnalysing()) return false;
  (void)m_Analyse->Stop();
  while (m_Analyse->Scanning()) ::Sleep(20);
  return true;
}

// ---------------------------------------------------------------------------------------
void TMainForm::BeginUpdateCheck(bool userRequested) {
  // Next on the welcome page stays off while the check runs.
  UpdateNavButton(bkNext, wpWelcome, false);
  m_fUpdateStarted = true;
  btnCheckUpdateManual->SetEnabled(false);
  WaitPanel->SetVisible(true);
  WaitImage_->SetRunning(true);
  // The update is handed the form's timer, whose ticks run CollectUpdateResult.
  StartDefinitionUpdate(m_DefFileInfo, m_DefData.get(), m_Analyse.get(), &UpdateTimer, userRequested);
}

void TMainForm::AbortUpdateCheck() {
  // Does nothing when no check was started, so repeated calls are harmless.
  if (!m_fUpdateStarted) return;
  (void)CancelDefinitionUpdate(&UpdateTimer);
  WaitImage_->SetRunning(false);
  WaitPanel->SetVisible(false);
  m_fUpdateStarted = false;
  UpdateNavButton(bkNext, wpWelcome, m_DefData && m_DefData->Loaded);
}

void TMainForm::CollectUpdateResult() {
  // Ticks that come before the update has finished return without touching anything.
  if (!IsDefinitionUpdateFinished()) return;
  // The update reloads the definition in place and hands back the same objects.
  TDefinitionData* definition = m_DefData.get();
  TAnalyse* analyse = m_Analyse.get();
  std::wstring message;
  // An error is shown only when the update returned a message.
  if (!FinishDefinitionUpdate(m_DefFileInfo, definition, analyse, &UpdateTimer, message) && !message.empty()) {
    ShowStandardMessageDialog(Handle(), message, mtError, {mbOK}, kMainFormCaption);
  }
  // The version labels are refreshed, since the update may have reloaded the definition.
  ShowVersionInfo();
  WaitImage_->SetRunning(false);
  WaitPanel->SetVisible(false);
  m_fUpdateStarted = false;
  btnCheckUpdateManual->SetEnabled(true);
  UpdateNavButton(bkNext, wpWelcome, m_DefData && m_DefData->Loaded);
}

void TMainForm::OnAutoUpdatesClick() {
  const bool checked = cbAutoUpdates->Send(BM_GETCHECK) == BST_CHECKED;
  // Switching auto-update on when it was off starts a check at once. Switching it off while a
  // check runs aborts that check. Either way the flag then follows the box.
  if (checked && !m_fDefinitionAutoUpdates) {
    BeginUpdateCheck(true);
  } else if (m_fDefinitionAutoUpdates && m_fUpdateStarted) {
    AbortUpdateCheck();
  }
  m_fDefinitionAutoUpdates = checked;
}

// ---------------------------------------------------------------------------------------
bool TMainForm::FormCloseQuery() {
  // The running update is asked about first and the analysis second; answering No to either keeps
  // the window open.
  if (IsDefinitionUpdateRunning()) {
    if (ShowTaskMessage(L"Cancel update process?", mtConfirmation, {mbYes, mbNo}, std::wstring()) != mrYes) {
      return false;
    }
    (void)CancelDefinitionUpdate(&UpdateTimer);
  }
  if (IsAnalysing()) {
    if (ShowTaskMessage(L"Cancel current system analysis?", mtConfirmation, {mbYes, mbNo}, std::wstring()) != mrYes) {
      return false;
    }
    (void)StopAnalysis();
  }
  return true;
}

void TMainForm::FormClose() {
  if (closed_) return;
  FinalizeData();
}

void TMainForm::FinalizeData() {
  // Set first, so that a later close or the destructor does not finalize again.
  closed_ = true;
  // The update borrows the definition and the driver; it lets go of them when cancelled.
  if (IsDefinitionUpdateRunning()) (void)CancelDefinitionUpdate(&UpdateTimer);
  StoreFinishChoices();
  SaveWindowSettings();
  // The analysis goes before the definition whose pointer it holds.
  m_Analyse.reset();
  m_DefData.reset();
}

// ---------------------------------------------------------------------------------------
void TMainForm::LoadWindowSettings() {
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  // The defaults come at design size and are scaled to the current pixels per inch.
  WindowPlacementValues values = DefaultWindowPlacement(screenWidth, screenHeight);
  values.width = ScaleByPpi(values.width, CurrentPixelsPerInch());
  values.height = ScaleByPpi(values.height, CurrentPixelsPerInch());
  bool autoUpdates = m_fDefinitionAutoUpdates;
  std::map<std::wstring, TSettingValue> stored;
  if (CreateWindowsSettingsSystem()->ReadValues(
          kGeneralKey, {L"Maximized", L"Left", L"Top", L"Width", L"Height", L"DefinitionAutoUpdates"}, stored)) {
    // Only number values override; a missing value or one of another kind keeps the default.
    const auto number = [&stored](const wchar_t* name, int& out) {
      const auto it = stored.find(name);
      if (it != stored.end() && it->second.kind == TSettingValue::Kind::Number) out = static_cast<int>(it->second.number);
    };
    int maximized = values.maximized ? 1 : 0, auto_ = autoUpdates ? 1 : 0;
    number(L"Maximized", maximized);
    number(L"Left", values.left);
    number(L"Top", values.top);
    int width = values.width, height = values.height;
    number(L"Width", width);
    number(L"Height", height);
    // The stored sizes pass through SaneStoredSize, with the scaled default as the fallback.
    values.width = SaneStoredSize(width, values.width);
    values.height = SaneStoredSize(height, values.height);
    number(L"DefinitionAutoUpdates", auto_);
    values.maximized = maximized != 0;
    autoUpdates = auto_ != 0;
  }
  summary_->LoadColumnWidths();
  const Rect desktop = RectOf(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                              ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  // The window's own minimum (800 x 600 at design size) applies before clamping.
  const int minWidth = ScaleByPpi(800, CurrentPixelsPerInch());
  const int minHeight = ScaleByPpi(600, CurrentPixelsPerInch());
  const Rect bounds = ClampToDesktop(values.left, values.top, std::max(values.width, minWidth),
                                     std::max(values.height, minHeight), desktop);
  SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
  if (HandleAllocated()) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoW(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &info)) {
      // The top edge is clamped to the nearest monitor.
      const int top = ClampTopToMonitor(Top(), FromRECT(info.rcMonitor));
      if (top != Top()) SetTop(top);
    }
    // Maximizing is applied only when a window handle exists.
    if (values.maximized) ::ShowWindow(Handle(), SW_MAXIMIZE);
  }
  m_fDefinitionAutoUpdates = autoUpdates;
  settingCheck_ = true;
  // settingCheck_ brackets the programmatic check, just as in InitializeControls.
  cbAutoUpdates->Send(BM_SETCHECK, autoUpdates ? BST_CHECKED : BST_UNCHECKED);
  settingCheck_ = false;
  placementLoaded_ = true;
}

void TMainForm::SaveWindowSettings() {
  std::vector<std::pair<std::wstring, TSettingValue>> values;
  if (HandleAllocated()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    // The maximized state is taken from IsZoomed, while rcNormalPosition gives the restored bounds
    // even for a maximized window.
    values.emplace_back(L"Maximized", TSettingValue::Number(::IsZoomed(Handle()) ? 1 : 0));
    if (::GetWindowPlacement(Handle(), &placement)) {
      const RECT& r = placement.rcNormalPosition;
      values.emplace_back(L"Left", TSettingValue::Number(static_cast<uint32_t>(r.left)));
      values.emplace_back(L"Top", TSettingValue::Number(static_cast<uint32_t>(r.top)));
      values.emplace_back(L"Width", TSettingValue::Number(static_cast<uint32_t>(r.right - r.left)));
      values.emplace_back(L"Height", TSettingValue::Number(static_cast<uint32_t>(r.bottom - r.top)));
    }
  }
  // Written even without a window, so the auto-update choice is always kept.
  values.emplace_back(L"DefinitionAutoUpdates", TSettingValue::Number(m_fDefinitionAutoUpdates ? 1 : 0));
  (void)CreateWindowsSettingsSystem()->WriteValues(kGeneralKey, values);
  summary_->SaveColumnWidths();
}

void TMainForm::GetCreateParams(CreateParams& params) {
  Form::GetCreateParams(params);
  // The window itself owns the taskbar button.
  params.exStyle |= WS_EX_APPWINDOW;
}

LRESULT TMainForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // The same 800 x 600 design minimum as in LoadWindowSettings, scaled to the current pixels per
    // inch.
    info->ptMinTrackSize.x = ScaleByPpi(800, CurrentPixelsPerInch());
    info->ptMinTrackSize.y = ScaleByPpi(600, CurrentPixelsPerInch());
    return 0;
  }
  return Form::WndProc(message, wParam, lParam);
}

}  // namespace nalo
