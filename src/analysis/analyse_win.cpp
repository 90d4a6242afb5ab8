/*
 * Runs a system analysis as a chain of steps (files, drivers, products, registry, system), each
 * done by its own scanner thread. Start clears the summary and calls NextStep, which moves
 * FeCurrentStep on, passes over unselected features, prepares the step's scanner from the
 * definition data and starts it. Scanner callbacks fill FSummary, and their progress events reach
 * the owner thread through SafeCall. StepFinished calls NextStep on the owner to advance, until a
 * finalize step reports the end and OnFinished fires. FeStatus, which is idle, scanning or
 * canceling, is shared with the scanners: Stop sets it, and ScannerProceed passes it back to them
 * as the Continue flag.
 */
#include "analysis/analyse_win.h"

#include <utility>

#include "analysis/analysis_keys_win.h"
#include "analysis/file_record.h"
#include "bus/jcan_utils.h"
#include "bus/jlin_utils.h"
#include "core/text.h"
#include "crypto/rsa_win.h"
#include "fileinfo/file_facts.h"
#include "platform/environment.h"
#include "platform/locale_text.h"
#include "platform/os_info.h"
#include "platform/registry_roots.h"
#include "platform/wow64_fs.h"
#include "utils/text_items.h"
#include "platform/registry_roots.h"
#include "versions/version.h"

namespace nalo {

namespace {

// Value names in the progress line are shortened to this many characters.
constexpr size_t kShownValueNameChars = 30;

}  // namespace

// The key for advanced data is read once here and reused by every WriteToFile. folderLines_ turns
// each posted folder text into a ptScanDirectory event for OnProcess.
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

// Scanners, the current ones and the retired ones, are destroyed before the summary and the
// settings that their callbacks write into and read from.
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

// Returns false and starts nothing when no feature is selected. retired_ is cleared only outside a
// hand-over call, because a retired scanner may own the thread that is waiting on this call.
// NextStep then runs from psInitialize.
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

// Only marks the status. The scanner learns of it through the Continue flag in ScannerProceed, and
// StepFinished then ends the run as failed.
bool TAnalyse::Stop() {
  FeStatus.store(psCanceling);
  return true;
}

// The definition is swapped only while idle. During a run the call is ignored, so every step of
// one run reads the same definition.
void TAnalyse::UpdateDefinition(TDefinitionData* Definition) {
  if (FeStatus.load() == psIdle) FDefinition = Definition;
}

// A null root writes nothing. The writer gets FeLastStep and FfCanceled, so a file saved after a
// cancel records the step the run stopped in.
bool TAnalyse::WriteToFile(pugi::xml_node root, const TFileVersion& formatVersion) {
  if (!root) return false;
  TSummaryAnalysisWriter writer(*FSummary, *FSettings, FSettings->Features(), FeLastStep, FfCanceled,
                                advancedDataKey_);
  return writer.WriteToFile(root, formatVersion);
}

// On the owner thread the method runs directly. From any other thread it is handed to the owner,
// and handoverDepth_ counts these calls while they run, even when they throw, so that Start and
// Retire know a scanner thread is blocked waiting.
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
  // Only scanning turns into canceling. A status that is already idle or canceling stays as it is.
  FeStatus.compare_exchange_strong(scanning, psCanceling);
}

// Inside a hand-over call the scanner is kept in retired_ rather than destroyed. It is freed by
// the next Start made outside a hand-over, or by the destructor.
void TAnalyse::Retire(std::unique_ptr<TScanner>& scanner) {
  if (!scanner) return;
  // The thread that asked for this call may be that scanner's: it ends once we return.
  if (handoverDepth_ > 0)
    retired_.push_back(std::move(scanner));
  else
    scanner.reset();
}

// Each case stores the following step before recursing, so unselected features fall through. For
// example, with only sfRegistry selected: Initialize, then Files, Drivers and Products are passed,
// and Registry is prepared and run. System always leads to FinalizeOK.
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
    case psFiles:
      FeCurrentStep.store(psDrivers);
      if (!selected(sfDrivers)) {
        NextStep();
      } else {
        PrepareDriverStep();
        RunStep();
      }
      break;
    case psDrivers:
      FeCurrentStep.store(psProducts);
      if (!selected(sfProducts)) {
        NextStep();
      } else {
        PrepareProductStep();
        RunStep();
      }
      break;
    case psProducts:
      FeCurrentStep.store(psRegistry);
      if (!selected(sfRegistry)) {
        NextStep();
      } else {
        PrepareRegistryStep();
        RunStep();
      }
      break;
    // Steps without a scanner in this program pass as if not selected.
    case psRegistry:
      FeCurrentStep.store(psSystem);
      if (!selected(sfSystemInfo)) {
        NextStep();
      } else {
        PrepareSystemStep();
        RunStep();
      }
      break;
    case psSystem:
      FeCurrentStep.store(psFinalizeOK);
      NextStep();
      break;
    case psFinalizeOK:
      FeCurrentStep.store(psFinished);
      FeStatus.store(psIdle);
      // The stopped message comes before RunStep, so OnFinished follows the final progress line.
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
  // FeLastStep follows the current step. After a cancel, the finalize and finished steps do not
  // overwrite it, so it keeps the step in which the run stopped.
  const TProcessStep step = FeCurrentStep.load();
  if (!FfCanceled || (step != psFinalizeOK && step != psFinalizeFailed && step != psFinished)) FeLastStep = step;
}

// Announces the step and starts its scanner. psFinished reports success as not canceled. Finalize
// steps and psInitialize do nothing here.
void TAnalyse::RunStep() {
  switch (FeCurrentStep.load()) {
    case psFiles:
      DoProcess(ptInformation, L"Searching for files...");
      StartStepScanner(FFileScanner.get());
      break;
    case psDrivers:
      DoProcess(ptInformation, L"Searching for device drivers...");
      StartStepScanner(FDriverScanner.get());
      break;
    case psProducts:
      DoProcess(ptInformation, L"Searching for installed software products...");
      StartStepScanner(FProductScanner.get());
      break;
    case psRegistry:
      DoProcess(ptInformation, L"Searching in registry...");
      StartStepScanner(FRegScanner.get());
      break;
    case psSystem:
      DoProcess(ptInformation, L"Analyzing current system...");
      StartStepScanner(FSystemScanner.get());
      break;
    case psFinished:
      if (OnFinished) OnFinished(!FfCanceled);
      break;
    default:
      break;
  }
}

// A missing scanner, or one whose Start returns false, fails the run right away, because no
// StepFinished would ever come.
void TAnalyse::StartStepScanner(TScanner* scanner) {
  if (scanner && scanner->Start()) return;
  // No scanner thread: nothing will finish the step, so the run ends here.
  FfCanceled = true;
  FeStatus.store(psIdle);
  FeCurrentStep.store(psFinalizeFailed);
  NextStep();
}

// When canceling, the user-cancel message is left out if the cancel came from a failed hand-over.
// When idle, nothing is done, because the run has already ended or the object is being destroyed.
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

// Any pending folder line is sent first, so progress lines keep their order. The lambda captures
// the texts by reference.
void TAnalyse::DoProcess(TProcessType eType, const std::wstring& sInfoText1, const std::wstring& sInfoText2) {
  SafeCall([&] {
    folderLines_->Flush();
    if (OnProcess) OnProcess(eType, sInfoText1, sInfoText2);
  });
}

void TAnalyse::FlushFolderLine() {
  if (folderLines_->Pending()) SafeCall([this] { folderLines_->Flush(); });
}

// Continue becomes false as soon as the status leaves scanning. This is how Stop and a failed
// hand-over reach the scanner.
void TAnalyse::ScannerProceed(const std::wstring& sText, bool& Continue) {
  switch (FeCurrentStep.load()) {
    case psFiles:
      // The folder line only feeds a progress display: stored for the owner, never waited for.
      folderLines_->Post(sText);
      break;
    case psDrivers:
      DoProcess(ptScanDriver, sText);
      break;
    case psProducts:
      DoProcess(ptScanProduct, L"Searching product: " + sText);
      break;
    case psRegistry:
      DoProcess(ptScanRegistry, sText);
      break;
    case psSystem:
      DoProcess(ptScanSystem, sText);
      break;
    default:
      break;
  }
  Continue = FeStatus.load() == psScanning;
}

// The status is idle while the scanner is rebuilt, so ScannerProceed keeps reporting stop until
// the step is ready. Roots come from fileSearchRoots_ if set, otherwise from the system folder for
// a quick search, otherwise from the selected drives. For example, "C:\Windows\System32" becomes
// "C:\Windows\System32\".
void TAnalyse::PrepareFileStep() {
  FeStatus.store(psIdle);
  Retire(FFileScanner);
  FFileScanner = std::make_unique<TScanner>(this, FfIsWOW64, FfIsWinXP, stFiles);
  TScanner& scanner = *FFileScanner;
  scanner.OnFileFound = [this](const std::wstring& path, const std::wstring& name) { FileFound(path, name); };
  BindStepEvents(scanner);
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
  // The scanner looks only for names the definition lists. Without a definition the search list
  // stays empty.
  if (FDefinition) FDefinition->GetFileNames(scanner.SearchFiles());
  FeStatus.store(psScanning);
}

void TAnalyse::BindStepEvents(TScanner& scanner) {
  scanner.OnProceed = [this](const std::wstring& text, bool& cont) { ScannerProceed(text, cont); };
  scanner.OnProgressFinish = [this](TCustomScanner* sender) { StepFinished(sender); };
}

// Drivers come from the definition. The optional setup hook runs last, before the scanner is
// installed and the status returns to scanning.
void TAnalyse::PrepareDriverStep() {
  FeStatus.store(psIdle);
  Retire(FDriverScanner);
  auto scanner = std::make_unique<TDriverScanner>(this, FfIsWOW64, FfIsWinXP);
  scanner->OnDriverFound = [this](const std::wstring& name, const std::wstring& sys, const std::wstring& inf,
                                  const std::wstring& oem, bool found) { DriverFound(name, sys, inf, oem, found); };
  BindStepEvents(*scanner);
  if (FDefinition) {
    std::wstring name, sysName, infName;
    for (int i = 0; i < FDefinition->GetDriverCount(); ++i) {
      if (FDefinition->GetDriverData(i, name, sysName, infName)) scanner->Add(name, sysName, infName);
    }
  }
  if (driverStepSetup_) driverStepSetup_(*scanner);
  FDriverScanner = std::move(scanner);
  FeStatus.store(psScanning);
}

// Only products for which GetProductData succeeds are handed to the scanner, together with their
// file lists.
void TAnalyse::PrepareProductStep() {
  FeStatus.store(psIdle);
  Retire(FProductScanner);
  auto scanner = std::make_unique<TProductScanner>(this, FfIsWOW64, FfIsWinXP);
  scanner->OnProductFound = [this](const TProductInfo& info) { ProductFound(info); };
  scanner->OnProductFileFound = [this](const std::wstring& product, const std::wstring& file) {
    ProductFileFound(product, file);
  };
  BindStepEvents(*scanner);
  if (FDefinition) {
    std::wstring name, app, regKey, regKeyValue, upgradeCode;
    bool appDefined = false;
    std::vector<std::wstring> files;
    for (int i = 0; i < FDefinition->GetProductCount(); ++i) {
      if (FDefinition->GetProductData(i, name, app, regKey, regKeyValue, upgradeCode, appDefined, files)) {
        scanner->Add(name, app, regKey, regKeyValue, upgradeCode, appDefined, files);
      }
    }
  }
  if (productStepSetup_) productStepSetup_(*scanner);
  FProductScanner = std::move(scanner);
  FeStatus.store(psScanning);
}

// Ignored outside the products step. A date that cannot be normalised is stored as "---". An
// unknown language is passed on as -1 with the same "---" fallback. The version is set only when
// it parses.
void TAnalyse::ProductFound(const TProductInfo& Info) {
  if (FeCurrentStep.load() != psProducts) return;
  auto* product = static_cast<TProductSummary*>(FSummary->Add(sumProduct));
  product->SetName(Info.sName);
  product->SetPath(Info.sPath);
  product->SetDate(NormalizeDateTextOr(Info.sDate, L"---"));
  const int language = Info.nLanguage == kUnknownLanguage ? -1 : static_cast<int>(Info.nLanguage);
  product->SetLanguage(LanguageName(language, L"---"));
  product->SetMainAppDefined(Info.fAppDefined);
  TVersion version;
  if (StrToVersion(Info.sVersion, version, 0)) product->SetProductVersion(version);
  DoProcess(ptProductFound, Info.sName);
}

void TAnalyse::ProductFileFound(const std::wstring& sProductName, const std::wstring& sFileName) {
  if (FeCurrentStep.load() != psProducts) return;
  auto* product = static_cast<TProductSummary*>(FSummary->Find(sumProduct, sProductName));
  if (!product) return;
  // Read the file the scanner found, not its redirected namesake.
  RedirectionOff native(FfIsWinXP && FfIsWOW64);
  TVersion version;
  const bool versioned = GetFileVersion(sFileName, version);
  // The product's main application only sets the application version and is not listed among its
  // files.
  if (FDefinition && FDefinition->IsProductMainApp(sProductName, sFileName)) {
    if (versioned) product->SetAppVersion(version);
    return;
  }
  const std::wstring& location = product->Path();
  // The name must be strictly longer than the product path, so the folder itself is never stored
  // under an empty name. For example, path "C:\Nalo\" and file "C:\Nalo\bin\a.dll" are stored as
  // "bin\a.dll".
  const bool inside = !location.empty() && sFileName.size() > location.size() &&
                      sFileName.compare(0, location.size(), location) == 0;
  TProductFileSummary* file = product->Files().Add(inside ? sFileName.substr(location.size()) : sFileName);
  if (versioned) file->SetVersion(version);
  std::wstring date;
  if (GetFileDateText(sFileName, true, date)) file->SetDate(date);
  uint64_t size = 0;
  if (GetFileSize64(sFileName, size)) file->SetSize(size);
}

// Entries of type rvtNone are skipped. rvtKey entries become key searches and every other type
// becomes a value search.
void TAnalyse::PrepareRegistryStep() {
  FeStatus.store(psIdle);
  Retire(FRegScanner);
  auto scanner = std::make_unique<TRegScanner>(this, FfIsWOW64, FfIsWinXP);
  scanner->OnKeyFound = [this](RegRoot root, const std::wstring& path, const std::wstring& name) {
    KeyFound(root, path, name);
  };
  scanner->OnKeyValueFound = [this](RegRoot root, const std::wstring& path, const std::wstring& value) {
    KeyValueFound(root, path, value);
  };
  BindStepEvents(*scanner);
  if (FDefinition) {
    const TRegValues& entries = FDefinition->RegValues();
    for (int i = 0; i < entries.Count(); ++i) {
      const TRegValue* entry = entries.GetItem(i);
      if (!entry || entry->_Type == rvtNone) continue;
      const TRegScanType type = entry->_Type == rvtKey ? rstKey : rstValue;
      // Kinds outside 0..11 are refused by the scanner and so left out.
      (void)scanner->Add(type, entry->Root, entry->SubKey, entry->KeyOrValue, entry->Kind);
    }
  }
  if (registryStepSetup_) registryStepSetup_(*scanner);
  FRegScanner = std::move(scanner);
  FeStatus.store(psScanning);
}

void TAnalyse::PrepareSystemStep() {
  FeStatus.store(psIdle);
  Retire(FSystemScanner);
  auto scanner = std::make_unique<TSystemScanner>(this, FfIsWOW64, FfIsWinXP);
  scanner->OnZerArezFound = [this](const std::wstring& cls, const std::wstring& sub, const std::wstring& text) {
    ZerArezFound(cls, sub, text);
  };
  scanner->OnCanDeviceFound = [this](TJcanUsbDevice* device) { CanDeviceFound(device); };
  scanner->OnLinDeviceFound = [this](TJlinUsbDevice* device) { LinDeviceFound(device); };
  BindStepEvents(*scanner);
  std::vector<std::wstring>& files = scanner->SearchFiles();
  files.clear();
  if (FDefinition) {
    std::vector<std::wstring> names;
    FDefinition->GetFileNames(names);
    for (std::wstring& name : names) {
      // Only definition names ending in ".dll", in any ASCII case such as "x.DLL", are given to
      // the system scanner.
      if (name.size() >= 4 && SameTextAscii(std::wstring_view(name).substr(name.size() - 4), L".dll")) {
        files.push_back(std::move(name));
      }
    }
  }
  if (systemStepSetup_) systemStepSetup_(*scanner);
  FSystemScanner = std::move(scanner);
  FeStatus.store(psScanning);
}

// Empty texts are dropped. Texts with the same class and sub-class gather in one record, in the
// order they arrive.
void TAnalyse::ZerArezFound(const std::wstring& sInfoClass, const std::wstring& sInfoSubClass,
                            const std::wstring& sInfoText) {
  if (FeCurrentStep.load() != psSystem || sInfoText.empty()) return;
  auto* record = static_cast<TSystemSummary*>(FSummary->Find(sumSystem, sInfoClass, sInfoSubClass));
  if (!record) {
    record = static_cast<TSystemSummary*>(FSummary->Add(sumSystem));
    record->SetName(sInfoClass);
    record->SetSubName(sInfoSubClass);
  }
  record->Infos().push_back(sInfoText);
}

// The advanced-data record is found under the name "Data" or created, so CAN and LIN devices share
// one record.
TAdvancedDataSummary& TAnalyse::AdvancedDataResult() {
  auto* data = static_cast<TAdvancedDataSummary*>(FSummary->Find(sumAdancedData, L"Data"));
  if (!data) data = static_cast<TAdvancedDataSummary*>(FSummary->Add(sumAdancedData));
  return *data;
}

void TAnalyse::CanDeviceFound(TJcanUsbDevice* Device) {
  if (FeCurrentStep.load() != psSystem || !Device) return;
  AdvancedDataResult().Add(*Device);
}

void TAnalyse::LinDeviceFound(TJlinUsbDevice* Device) {
  if (FeCurrentStep.load() != psSystem || !Device) return;
  AdvancedDataResult().Add(*Device);
}

// A driver adds to an existing record only when its name, system file name and INF name all match.
// Otherwise a new record is started. Each call adds its OEM file, so two OEM copies of one driver
// end up in one record.
void TAnalyse::DriverFound(const std::wstring& sDriverName, const std::wstring& sSysFile, const std::wstring& sInfFile,
                           const std::wstring& sOemFile, bool fSysFileFound) {
  if (FeCurrentStep.load() != psDrivers) return;
  // A missing system file is recorded by its not-found text, and compared by it too, so that
  // its INF copies gather in one result as those of a found file do.
  const std::wstring sysName = fSysFileFound ? sSysFile : TDriverSummary::NotFoundText(sSysFile);
  auto* driver = static_cast<TDriverSummary*>(FSummary->Find(sumDriver, sDriverName));
  if (!driver || !SameTextAscii(driver->SysName(), sysName) || !SameTextAscii(driver->InfName(), sInfFile)) {
    driver = static_cast<TDriverSummary*>(FSummary->Add(sumDriver));
    driver->SetName(sDriverName);
    // A bare name of a file that was not found would be looked up in the current folder.
    if (fSysFileFound) {
      RedirectionOff native(FfIsWinXP && FfIsWOW64);
      ReadFileFactsOnDisk(sSysFile, *driver);
    }
    driver->SetSysName(sysName);
    driver->SetInfName(sInfFile);
  }
  driver->OemFiles().push_back(sOemFile);
  DoProcess(ptDriverFound, sDriverName);
}

// One record per registry root, named by the root's text and created on first use.
TRegistrySummary& TAnalyse::RegistryResultOf(RegRoot root) {
  const std::wstring name = RootKeyToStr(RegRootToHkey(root), true);
  auto* registry = static_cast<TRegistrySummary*>(FSummary->Find(sumRegistry, name));
  if (!registry) {
    registry = static_cast<TRegistrySummary*>(FSummary->Add(sumRegistry));
    registry->SetName(name);
  }
  return *registry;
}

// The key name is the path followed by the name with nothing between them. A key already recorded
// is skipped and raises no event.
void TAnalyse::KeyFound(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyName) {
  if (FeCurrentStep.load() != psRegistry) return;
  TRegistrySummary& registry = RegistryResultOf(Root);
  const std::wstring keyName = sKeyPath + sKeyName;
  if (registry.Exists(keyName)) return;
  registry.Add(keyName);
  DoProcess(ptRegistryKeyFound, registry.Name() + L"\\" + keyName);
}

// Values of a path that is not recorded go to the recorded key that prefixes it, with the
// remaining path placed before the value text. A remainder of just "\" leaves the text unchanged.
// With no such key, the path is added as a key of its own.
void TAnalyse::KeyValueFound(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyValue) {
  if (FeCurrentStep.load() != psRegistry) return;
  TRegistrySummary& registry = RegistryResultOf(Root);
  TRegistryKeySummary* owner = nullptr;
  std::wstring valueText = sKeyValue;
  if (!registry.Exists(sKeyPath)) {
    // A value below a recorded key goes to that key, after the rest of its path.
    owner = registry.FindByPathPrefix(sKeyPath);
    if (owner) {
      const std::wstring rest = sKeyPath.substr(owner->KeyName().size());
      if (rest != L"\\") valueText = rest + sKeyValue;
    }
  }
  if (!owner) owner = registry.Add(sKeyPath);
  owner->Values().push_back(valueText);

  // The progress line shows the part before '=', trimmed. It is abbreviated to 30 characters when
  // the full value text is longer than 30.
  std::wstring shown = sKeyValue;
  const size_t equals = shown.find(L'=');
  if (equals != std::wstring::npos) shown = Trim(std::wstring_view(shown).substr(0, equals));
  if (sKeyValue.size() > kShownValueNameChars) AbbreviatePath(shown, static_cast<int>(kShownValueNameChars), true);
  DoProcess(ptRegistryKeyValueFound, shown, registry.Name() + L"\\" + sKeyPath);
}

// An unreadable platform counts as fpNone. A file refused by the company check leaves no record
// and raises no event.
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

// The definition entry is looked up by name and platform first, then by name alone. The file is
// accepted when there is no definition, no entry, or the entry does not use a company. Otherwise
// the file's company must be readable and equal the entry's company, ignoring ASCII case.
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
