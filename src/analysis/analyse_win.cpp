#include "analysis/analyse_win.h"

#include <utility>

#include "analysis/analysis_keys.h"
#include "analysis/file_record.h"
#include "core/text.h"
#include "crypto/rsa_win.h"
#include "fileinfo/file_facts.h"
#include "platform/environment.h"
#include "platform/os_info.h"
#include "versions/version.h"

namespace nalo {

TAnalyse::TAnalyse(TDefinitionData* Definition)
    : FfIsWOW64(IsWOW64()),
      FfIsWinXP(IsWindowsXPOrLater()),
      FSettings(std::make_unique<TSettings>(kAnalyseRegPath)),
      FDefinition(Definition),
      FSummary(std::make_unique<TSummary>()),
      advancedDataKey_(WideToUtf8(ReadAnalysisFileKeys().advancedDataKey)),
      handover_(std::make_unique<TThreadHandover>()),
      folderLines_(std::make_unique<TProgressHandover>([this](const std::wstring& folder) {
        if (OnProcess) OnProcess(ptScanDirectory, folder, {});
      })) {}

TAnalyse::~TAnalyse() {
  // A scanner finishing while we wait for it must neither start a step nor notify anybody.
  destroying_ = true;
  FeStatus.store(psIdle);
  OnProcess = nullptr;
  OnFinished = nullptr;
  FSystemScanner.reset();
  FRegScanner.reset();
  FProductScanner.reset();
  FDriverScanner.reset();
  FFileScanner.reset();
  retired_.clear();
  FSummary.reset();
  FSettings.reset();
}

bool TAnalyse::Start() {
  if (FSettings->Features().bits == 0) return false;
  if (handoverDepth_ == 0) retired_.clear();
  FfCanceled = false;
  handoverFailed_.store(false);
  FSummary->Clear();
  FeCurrentStep.store(psInitialize);
  FeLastStep = psInitialize;
  NextStep();
  return true;
}

bool TAnalyse::Stop() {
  FeStatus.store(psCanceling);
  return true;
}

void TAnalyse::UpdateDefinition(TDefinitionData* Definition) {
  if (FeStatus.load() == psIdle) FDefinition = Definition;
}

bool TAnalyse::WriteToFile(pugi::xml_node root, const TFileVersion& formatVersion) {
  if (!root) return false;
  TSummaryAnalysisWriter writer(*FSummary, *FSettings, FSettings->Features(), FeLastStep, FfCanceled,
                                advancedDataKey_);
  return writer.WriteToFile(root, formatVersion);
}

void TAnalyse::SafeCall(const std::function<void()>& Method) {
  if (handover_->IsOwnerThread()) {
    Method();
    return;
  }
  const bool done = handover_->Invoke([this, &Method] {
    ++handoverDepth_;
    try {
      Method();
    } catch (...) {
      --handoverDepth_;
      throw;
    }
    --handoverDepth_;
  });
  if (done) return;
  // The owner did not complete the call (it raised, or the hand-over window is gone): the
  // run cannot go on as if it had, so the scanner stops at its next check and the run ends
  // as not completed.
  handoverFailed_.store(true);
  TProcessStatus scanning = psScanning;
  FeStatus.compare_exchange_strong(scanning, psCanceling);
}

void TAnalyse::Retire(std::unique_ptr<TScanner>& scanner) {
  if (!scanner) return;
  // The thread that asked for this call may be that scanner's: it ends once we return.
  if (handoverDepth_ > 0)
    retired_.push_back(std::move(scanner));
  else
    scanner.reset();
}

void TAnalyse::NextStep() {
  if (destroying_) return;
  const auto selected = [this](TSearchFeature feature) { return FSettings->Features().Has(feature); };
  switch (FeCurrentStep.load()) {
    case psInitialize:
      FeCurrentStep.store(psFiles);
      if (!selected(sfFiles)) {
        NextStep();
      } else {
        PrepareFileStep();
        RunStep();
      }
      break;
    // The later steps have no scanner in this program: they pass as if not selected.
    case psFiles:
      FeCurrentStep.store(psDrivers);
      NextStep();
      break;
    case psDrivers:
      FeCurrentStep.store(psProducts);
      NextStep();
      break;
    case psProducts:
      FeCurrentStep.store(psRegistry);
      NextStep();
      break;
    case psRegistry:
      FeCurrentStep.store(psSystem);
      NextStep();
      break;
    case psSystem:
      FeCurrentStep.store(psFinalizeOK);
      NextStep();
      break;
    case psFinalizeOK:
      FeCurrentStep.store(psFinished);
      FeStatus.store(psIdle);
      DoProcess(ptStopped, L"System analysis finished successfully.");
      RunStep();
      break;
    case psFinalizeFailed:
      FeCurrentStep.store(psFinished);
      FeStatus.store(psIdle);
      DoProcess(ptStopped, L"System analysis was not completed successfully.");
      RunStep();
      break;
    case psFinished:
      break;
  }
  const TProcessStep step = FeCurrentStep.load();
  if (!FfCanceled || (step != psFinalizeOK && step != psFinalizeFailed && step != psFinished)) FeLastStep = step;
}

void TAnalyse::RunStep() {
  switch (FeCurrentStep.load()) {
    case psFiles:
      DoProcess(ptInformation, L"Searching for files...");
      if (!FFileScanner || !FFileScanner->Start()) {
        // No scanner thread: nothing will finish the step, so the run ends here.
        FfCanceled = true;
        FeStatus.store(psIdle);
        FeCurrentStep.store(psFinalizeFailed);
        NextStep();
      }
      break;
    case psFinished:
      if (OnFinished) OnFinished(!FfCanceled);
      break;
    default:
      break;
  }
}

void TAnalyse::StepFinished(TCustomScanner*) {
  // The step's last folder line comes before its end, and a Stop from that line counts here.
  FlushFolderLine();
  switch (FeStatus.load()) {
    case psCanceling:
      FfCanceled = true;
      FeStatus.store(psIdle);
      if (!handoverFailed_.load()) DoProcess(ptStopped, L"System analysis cancelled by the user.");
      FeCurrentStep.store(psFinalizeFailed);
      SafeCall([this] { NextStep(); });
      break;
    case psScanning:
      SafeCall([this] { NextStep(); });
      break;
    case psIdle:
      break;
  }
}

void TAnalyse::DoProcess(TProcessType eType, const std::wstring& sInfoText1, const std::wstring& sInfoText2) {
  SafeCall([&] {
    folderLines_->Flush();
    if (OnProcess) OnProcess(eType, sInfoText1, sInfoText2);
  });
}

void TAnalyse::FlushFolderLine() {
  if (folderLines_->Pending()) SafeCall([this] { folderLines_->Flush(); });
}

void TAnalyse::ScannerProceed(const std::wstring& sText, bool& Continue) {
  // The folder line only feeds a progress display: stored for the owner, never waited for.
  if (FeCurrentStep.load() == psFiles) folderLines_->Post(sText);
  Continue = FeStatus.load() == psScanning;
}

void TAnalyse::PrepareFileStep() {
  FeStatus.store(psIdle);
  Retire(FFileScanner);
  FFileScanner = std::make_unique<TScanner>(this, FfIsWOW64, FfIsWinXP, stFiles);
  TScanner& scanner = *FFileScanner;
  scanner.OnFileFound = [this](const std::wstring& path, const std::wstring& name) { FileFound(path, name); };
  scanner.OnProceed = [this](const std::wstring& text, bool& cont) { ScannerProceed(text, cont); };
  scanner.OnProgressFinish = [this](TCustomScanner* sender) { StepFinished(sender); };
  scanner.SetScanType(fstFiles);
  std::vector<std::wstring>& roots = scanner.InitPath();
  roots.clear();
  if (!fileSearchRoots_.empty()) {
    roots = fileSearchRoots_;
  } else if (FSettings->QuickSearch()) {
    std::wstring system = GetSystemDir();
    if (!system.empty() && system.back() != L'\\') system += L'\\';
    roots.push_back(system);
  } else {
    FSettings->Drives().GetSelectedRoots(&roots);
  }
  scanner.SearchFiles().clear();
  if (FDefinition) FDefinition->GetFileNames(scanner.SearchFiles());
  FeStatus.store(psScanning);
}

void TAnalyse::FileFound(const std::wstring& sFullPath, const std::wstring& sFileName) {
  if (FeCurrentStep.load() != psFiles) return;
  const std::wstring full = FileRecordPath(sFullPath, sFileName);
  TFilePlatform platform = fpNone;
  if (!GetFilePlatform(full, platform)) platform = fpNone;
  if (!IsCompanyAccepted(platform, full, sFileName)) return;

  auto* item = static_cast<TFileSummary*>(FSummary->Add(sumFile));
  ReadFileRecord(sFullPath, sFileName, *item);
  DoProcess(ptFileFound, full);
}

bool TAnalyse::IsCompanyAccepted(TFilePlatform Platform, const std::wstring& FullPath, const std::wstring& FileName) {
  if (!FDefinition) return true;
  TFile* entry = nullptr;
  if (Platform != fpNone) {
    if (TPlatform* kind = FDefinition->Platforms().Find(Platform)) entry = FDefinition->Files().Find(FileName, kind->ID);
  }
  if (!entry) entry = FDefinition->Files().Find(FileName);
  if (!entry || !entry->CompanyUsed()) return true;
  std::wstring company;
  if (!GetCompanyName(FullPath, company)) return false;
  return SameTextAscii(company, entry->Company());
}

}  // namespace nalo
