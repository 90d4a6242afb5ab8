#pragma once
// The analysis driver: runs the selected searches one scanner at a time, collects the finds
// and reports progress. Owned and driven by one owner thread (the GUI thread), which must
// keep serving sent messages (a message loop) while a run is in progress.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/file_manager.h"
#include "analysis/process_step.h"
#include "analysis/settings.h"
#include "definitions/definition_data.h"
#include "fileinfo/file_platform.h"
#include "platform/progress_handover.h"
#include "platform/thread_handover.h"
#include "results/summary.h"
#include "scanners/driver_scanner_win.h"
#include "scanners/product_scanner_win.h"
#include "scanners/reg_scanner_win.h"
#include "scanners/scanner_win.h"
#include "scanners/system_scanner_win.h"

namespace nalo {

enum TProcessStatus : int { psIdle, psScanning, psCanceling };

enum TProcessType {
  ptStarted,
  ptStopped,
  ptScanDirectory,
  ptFileFound,
  ptScanDriver,
  ptDriverFound,
  ptScanProduct,
  ptProductFound,
  ptScanRegistry,
  ptRegistryKeyFound,
  ptRegistryKeyValueFound,
  ptScanSystem,
  ptInformation,
};

using TProcessEvent = std::function<void(TProcessType eType, const std::wstring& sInfoText1, const std::wstring& sInfoText2)>;
using TAnalyseFinishEvent = std::function<void(bool FinishedSuccessful)>;

inline const wchar_t kAnalyseRegPath[] = L"Software\\Nalowerk\\NALO-ZerArez\\2.0";

class TAnalyse final : public IAnalysisWriter {
 public:
  // The calling thread becomes the owner. Definition is borrowed.
  explicit TAnalyse(TDefinitionData* Definition);
  // Owner thread only.
  ~TAnalyse() override;
  TAnalyse(const TAnalyse&) = delete;
  TAnalyse& operator=(const TAnalyse&) = delete;

  // Owner thread. False when no feature is selected.
  [[nodiscard]] bool Start();
  [[nodiscard]] bool Stop();
  // Ignored unless idle.
  void UpdateDefinition(TDefinitionData* Definition);
  const TDefinitionData* Definition() const { return FDefinition; }

  TSettings& Settings() { return *FSettings; }
  TSummary& Summary() { return *FSummary; }
  TProcessStatus Status() const { return FeStatus.load(); }
  bool Scanning() const { return Status() == psScanning; }
  TProcessStep LastStep() const { return FeLastStep; }
  TProcessStep CurrentStep() const { return FeCurrentStep.load(); }
  bool Canceled() const { return FfCanceled; }

  // Notifications, always raised on the owner thread. Every kind arrives complete and in
  // order, except ptScanDirectory: the folder lines only feed a progress display, so the file
  // step never waits for them. Its thread stores the latest finished folder and wakes the owner
  // at most 25 times a second; the owner's message loop then raises ptScanDirectory with the
  // latest folder, and the folders finished in between are skipped. A folder line is raised
  // before any later notification (a find, the end of the step), so the lines keep the order
  // of the walk, and the last folder of the step is always raised before the step ends. A
  // Stop called from a folder line ends the walk within one folder.
  TProcessEvent OnProcess;
  TAnalyseFinishEvent OnFinished;

  // The settings element with the last step and the cancel flag, then the result sections of
  // the selected features and the advanced data. False when root is none or a part failed.
  [[nodiscard]] bool WriteToFile(pugi::xml_node root, const TFileVersion& formatVersion) override;

  // Runs Method on the owner thread and returns when it is done (at once on the owner, where
  // an exception of Method reaches the caller). From a scanner thread, a call that raised or
  // could not be handed over ends the run as not completed, as a cancel does.
  void SafeCall(const std::function<void()>& Method);

  // The file step's find handler and its company filter; scanner thread.
  void FileFound(const std::wstring& sFullPath, const std::wstring& sFileName);
  bool IsCompanyAccepted(TFilePlatform Platform, const std::wstring& FullPath, const std::wstring& FileName);

  // The driver step's find handler; scanner thread. One result per driver name, system file
  // and delivered INF name, collecting the INF copies in OemFiles.
  void DriverFound(const std::wstring& sDriverName, const std::wstring& sSysFile, const std::wstring& sInfFile,
                   const std::wstring& sOemFile, bool fSysFileFound);
  // The product step's find handlers; scanner thread. ProductFound adds a product result for
  // every find; ProductFileFound gives the first result of that name its main application's
  // version or a file record (path relative to the product's location).
  void ProductFound(const TProductInfo& Info);
  void ProductFileFound(const std::wstring& sProductName, const std::wstring& sFileName);
  // The registry step's find handlers; scanner thread.
  void KeyFound(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyName);
  void KeyValueFound(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyValue);
  // The system step's find handlers; scanner thread. One system result per class and
  // subclass collecting the texts (empty texts are dropped); the connected interfaces go into
  // the advanced-data result "Data".
  void ZerArezFound(const std::wstring& sInfoClass, const std::wstring& sInfoSubClass, const std::wstring& sInfoText);
  void CanDeviceFound(TJcanUsbDevice* Device);
  void LinDeviceFound(TJlinUsbDevice* Device);

  // Called on the owner thread with the driver, product or registry scanner after it was
  // loaded and before it starts, so that callers can point it elsewhere (its seams: folders,
  // delivered INF names, the pause per product or registry entry). Empty: nothing is changed.
  void SetDriverStepSetup(std::function<void(TDriverScanner&)> setup) { driverStepSetup_ = std::move(setup); }
  void SetProductStepSetup(std::function<void(TProductScanner&)> setup) { productStepSetup_ = std::move(setup); }
  void SetRegistryStepSetup(std::function<void(TRegScanner&)> setup) { registryStepSetup_ = std::move(setup); }
  void SetSystemStepSetup(std::function<void(TSystemScanner&)> setup) { systemStepSetup_ = std::move(setup); }

  // Folders walked by the file step instead of System32 or the selected drives (empty: the
  // settings decide). Lets callers confine a run to one tree.
  void SetFileSearchRoots(std::vector<std::wstring> roots) { fileSearchRoots_ = std::move(roots); }

 private:
  void NextStep();
  void RunStep();
  // Starts the step's scanner; when it cannot start, the run ends as failed.
  void StartStepScanner(TScanner* scanner);
  void StepFinished(TCustomScanner* Sender);
  // Hands the notification over synchronously, after a folder line not shown yet.
  void DoProcess(TProcessType eType, const std::wstring& sInfoText1, const std::wstring& sInfoText2 = {});
  // Scanner thread: raises a folder line not shown yet and waits until it is done.
  void FlushFolderLine();
  void ScannerProceed(const std::wstring& sText, bool& Continue);
  void PrepareFileStep();
  void PrepareDriverStep();
  void PrepareProductStep();
  void PrepareRegistryStep();
  void PrepareSystemStep();
  // Binds the events every step's scanner shares: progress and finish.
  void BindStepEvents(TScanner& scanner);
  // The registry result of a root, created when missing.
  TRegistrySummary& RegistryResultOf(RegRoot root);
  // The advanced-data result "Data", created when missing.
  TAdvancedDataSummary& AdvancedDataResult();
  // Frees a scanner, or keeps it until later when its thread may be waiting in a hand-over.
  void Retire(std::unique_ptr<TScanner>& scanner);

  bool FfIsWOW64 = false;
  bool FfIsWinXP = false;
  std::unique_ptr<TSettings> FSettings;
  TDefinitionData* FDefinition = nullptr;
  std::unique_ptr<TSummary> FSummary;
  TProcessStep FeLastStep = psInitialize;
  bool FfCanceled = false;
  std::atomic<bool> handoverFailed_{false};  // a scanner's call to the owner failed this run
  std::unique_ptr<TScanner> FFileScanner;
  std::unique_ptr<TScanner> FDriverScanner;
  std::unique_ptr<TScanner> FProductScanner;
  std::unique_ptr<TScanner> FRegScanner;
  std::unique_ptr<TScanner> FSystemScanner;
  std::atomic<TProcessStatus> FeStatus{psIdle};
  std::atomic<TProcessStep> FeCurrentStep{psInitialize};

  std::string advancedDataKey_;
  std::vector<std::wstring> fileSearchRoots_;
  std::function<void(TDriverScanner&)> driverStepSetup_;
  std::function<void(TProductScanner&)> productStepSetup_;
  std::function<void(TRegScanner&)> registryStepSetup_;
  std::function<void(TSystemScanner&)> systemStepSetup_;
  std::vector<std::unique_ptr<TScanner>> retired_;
  int handoverDepth_ = 0;  // owner-side calls in progress on behalf of a scanner thread
  bool destroying_ = false;
  std::unique_ptr<TThreadHandover> handover_;
  // The file step's folder lines (ptScanDirectory), handed over without waiting.
  std::unique_ptr<TProgressHandover> folderLines_;
};

}  // namespace nalo
