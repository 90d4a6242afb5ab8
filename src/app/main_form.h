#pragma once
// TMainForm: the program's main window, a seven-page wizard (licence, welcome, features,
// drives, analysis run, summary, finish). It owns the loaded definition and the analysis
// driver, runs the analysis from its pages and writes the analysis file at Finish.
// GUI thread only.
#include <memory>
#include <string>

#include "analysis/analyse_win.h"
#include "app/eula_frame.h"
#include "app/summary_views.h"
#include "controls/bevel.h"
#include "controls/check_list_box.h"
#include "controls/info_panel.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/timer.h"
#include "controls/wizard.h"
#include "definitions/definition_file.h"
#include "ui_logic/main_form_logic.h"

namespace nalo {

inline constexpr const wchar_t* kMainFormCaption = L"NALO System Information";
inline constexpr const wchar_t* kProgramRegPath = L"Software\\Nalowerk\\NALO-ZerArez\\2.0";
inline constexpr const wchar_t* kGeneralKey = L"Software\\Nalowerk\\NALO-ZerArez\\2.0\\General";

// A small turning indicator shown while the definition update runs.
class TWaitIndicator : public GraphicControl {
 public:
  explicit TWaitIndicator(WinControl* parent);
  void SetRunning(bool running);
  bool Running() const { return timer_.Enabled(); }

 protected:
  void Paint(HDC dc) override;

 private:
  Timer timer_;
  int phase_ = 0;
};

class TMainForm : public Form {
 public:
  TMainForm();
  ~TMainForm() override;

  // Makes the window, runs FormCreate and shows it. False when the window cannot be made.
  bool Create(int showCommand);

  // Handlers (also driven by tests in the same process).
  void OnNextButtonClick();
  void OnCancelButtonClick();
  void OnFinishButtonClick();
  void OnFeatureSelectChecked(int index);
  void OnDriveSelectChecked(int index);
  void OnQuickSearchClick();
  void OnSaveDataClick();
  void OnAutoUpdatesClick();

  bool IsAnalysing() const;
  bool StopAnalysis();

  TNaloWizard& Wizard() const { return *wWizard; }
  TNaloWizardPage* Page(TMainPage page) const { return pages_[page]; }
  TEulaFrame& EulaFrame() const { return *EulaFrame_; }
  TSummaryViews& Summary() const { return *summary_; }
  TAnalyse* Analyse() const { return m_Analyse.get(); }
  const TDefinitionData* Definition() const { return m_DefData.get(); }
  CheckListBox& FeatureList() const { return *clbFeatureSelect; }
  CheckListBox& DriveList() const { return *clbDriveSelect; }
  SystemControl& QuickSearchBox() const { return *cbQuickSearch; }
  SystemControl& SaveDataBox() const { return *cbSaveData; }
  SystemControl& SaveFileName() const { return *eSaveFileName; }
  SystemControl& AnalyseMemo() const { return *mAnalyseProcess; }
  SystemControl& CurrentProcessLabel() const { return *lbAnalyseCurrProcess; }
  SystemControl& DefinitionVersionLabel() const { return *lbDefinitionVersion; }
  SystemControl& SoftwareVersionLabel() const { return *lbSoftwareVersion; }
  SystemControl& AutoUpdatesBox() const { return *cbAutoUpdates; }
  TNaloInfoPanel& FeatureInfo() const { return *ipFeatures; }
  TWaitIndicator& WaitImage() const { return *WaitImage_; }
  Label& DescriptionLabel() const { return *lbDescription; }
  Label& NoticeLabel() const { return *lbNotice; }

  // Where the window's placement is read and written (General key) and its last result.
  void LoadWindowSettings();
  void SaveWindowSettings();

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void GetCreateParams(CreateParams& params) override;

 private:
  void BuildControls();
  void BuildWizard();
  void BuildWelcomePage();
  void BuildFeaturePage();
  void BuildDrivePage();
  void BuildAnalysePage();
  void BuildFinishPage();
  SystemControl* AddStatic(WinControl* parent, const std::wstring& text, int left, int top, int width, int height,
                           DWORD style = SS_LEFT | SS_NOPREFIX);
  SystemControl* AddCheckBox(WinControl* parent, const std::wstring& text, int left, int top, int width);

  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void InitializeData();
  void InitializeControls();
  void FinalizeData();
  void ShowVersionInfo();
  void ShowCopyright();
  void StoreFinishChoices();
  void RefreshDriveChecks();
  bool ApplyCheck(int kind, bool& checked, int index);
  bool AnyItemChecked(const CheckListBox& list) const;
  void UpdateNavButton(TNaloWizardButtonKind button, TMainPage page, bool enabled);
  void StartAnalysis();
  void AnalyseProcess(TProcessType eType, const std::wstring& text1, const std::wstring& text2);
  void AddMemoLine(const std::wstring& line);
  void FlushMemo();
  void ShowAnalysisResults();
  void OnActivePageChanging(TNaloWizardPage*& toPage);
  void OnActivePageChanged();
  void OnFeatureSelect();
  void OnSaveBrowseClick();
  // userRequested: the user asked (button, ticking automatic updates), so even a missing
  // update server is worth a sentence; the check at start-up stays silent then.
  void BeginUpdateCheck(bool userRequested);
  void AbortUpdateCheck();
  void CollectUpdateResult();
  bool FilesChosen() const;
  int PageIndexOf(const TNaloWizardPage* page) const;
  // The feature can be searched by this build (its scanner exists).
  static bool FeatureSearchable(int index);
  // Writes the analysis file; false with the reason when it could not be written.
  bool WriteAnalysisFile(const std::wstring& fileName, std::wstring& problem);

  // Fields of the window.
  bool m_fDefinitionAutoUpdates = true;
  bool m_fUpdateStarted = false;
  TVersion m_vAppVersion = EmptyVersion;
  TDefFileInfo m_DefFileInfo;
  std::unique_ptr<TDefinitionData> m_DefData;
  std::unique_ptr<TAnalyse> m_Analyse;
  bool closed_ = false;

  TNaloWizard* wWizard = nullptr;
  std::array<TNaloWizardPage*, kMainPageCount> pages_{};
  TEulaFrame* EulaFrame_ = nullptr;
  // Welcome.
  Label* lbDescription = nullptr;
  Label* lbNotice = nullptr;
  SystemControl* lbSoftwareVersion = nullptr;
  SystemControl* lbSoftwareCopyright = nullptr;
  SystemControl* lbSoftwareRights = nullptr;
  SystemControl* lbDefinitionVersion = nullptr;
  SystemControl* btnCheckUpdateManual = nullptr;
  Panel* WaitPanel = nullptr;
  TWaitIndicator* WaitImage_ = nullptr;
  SystemControl* cbAutoUpdates = nullptr;
  // Features and drives.
  TNaloBevel* bvlFeatures = nullptr;
  CheckListBox* clbFeatureSelect = nullptr;
  TNaloInfoPanel* ipFeatures = nullptr;
  CheckListBox* clbDriveSelect = nullptr;
  SystemControl* cbQuickSearch = nullptr;
  // Run.
  SystemControl* mAnalyseProcess = nullptr;
  SystemControl* lbAnalyseCurrProcess = nullptr;
  // Summary.
  std::unique_ptr<TSummaryViews> summary_;
  // Finish.
  SystemControl* cbSaveData = nullptr;
  SystemControl* eSaveFileName = nullptr;
  SystemControl* btnSaveBrowse = nullptr;
  SystemControl* cbSendData = nullptr;
  Timer UpdateTimer;
  // Memo lines not yet written (see AddMemoLine) and the timer that writes them.
  Timer MemoTimer;
  std::wstring memoPending_;
  int memoPendingLines_ = 0;
  bool settingCheck_ = false;  // a check box is being set in code
  bool placementLoaded_ = false;
};

}  // namespace nalo
