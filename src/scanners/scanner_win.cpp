/*
 * Implements a scanner that picks its engines and its routing from its TScanType. A kind of
 * stFiles hands Start, Stop and Started to a file engine, and stRegistry hands them to the
 * registry engine from CreateRegScannerEngine. The other kinds run on the scanner's own thread
 * through the TCustomScanner base, where Execute runs ExecuteSearch and then DoFinish. Engine
 * events come back through the Do* dispatchers, which call the matching On* handler only for the
 * kinds they serve. Engine accessors raise NaloError when the kind has no such engine. Destruction
 * stops the engines before ending the scanner's own thread.
 */
#include "scanners/scanner_win.h"

#include "core/error.h"
#include "sysinfo/system_control_win.h"

namespace nalo {

namespace {

// Marked noreturn so that the engine accessors need no return after the call.
[[noreturn]] void PropertyNotSupported() { throw NaloError(kPropertyNotSupported); }

}  // namespace

// ---- TScanner

TScanner::TScanner(void* AOwner, bool IsWOW64, bool IsWinXP, TScanType AScanType)
    : TCustomScanner(AOwner, IsWOW64, IsWinXP), FeScanType(AScanType) {
  // Engines by kind: stFiles and stSystemInfo get a file engine only, stDrivers and stProducts get
  // both engines, stRegistry gets the registry engine only, and stNone gets neither.
  const bool fileEngine = AScanType == stFiles || AScanType == stDrivers || AScanType == stProducts ||
                          AScanType == stSystemInfo;
  if (fileEngine) FFileScanner = std::make_unique<TCustomFileScanner>(AOwner, IsWOW64, IsWinXP);
  if (AScanType == stDrivers || AScanType == stProducts || AScanType == stRegistry) {
    FRegScanner = CreateRegScannerEngine(*this, IsWOW64, IsWinXP);
  }
  // Only stFiles wires file-engine events here; the registry engine's events are bound inside
  // CreateRegScannerEngine.
  switch (AScanType) {
    case stFiles:
      FFileScanner->OnFileFound = [this](const std::wstring& path, const std::wstring& name) { DoFileFound(path, name); };
      FFileScanner->OnProceedDir = [this](const std::wstring& text, bool& goOn) { DoProceed(text, goOn); };
      FFileScanner->SetOnFinish([this](TCustomScanner*) { DoProgressFinish(); });
      break;
    case stDrivers:
    case stProducts:
    case stSystemInfo:
      SetOnFinish([this](TCustomScanner*) { DoProgressFinish(); });
      break;
    default:
      break;
  }
}

TScanner::~TScanner() {
  // The engines' threads call into this object: end them before anything goes.
  // False from Stop only says the engine had already ended.
  if (FFileScanner) static_cast<void>(FFileScanner->Stop());
  if (FRegScanner) static_cast<void>(FRegScanner->Stop());
  // Runs after the engines have stopped, so no engine thread can still call into a scanner that is
  // being torn down.
  EndThread();
}

// For stFiles the file engine always exists, because the constructor creates it; for stRegistry
// the engine can be nullptr, and Start then returns false.
bool TScanner::Start() {
  switch (FeScanType) {
    case stNone:
      return false;
    case stFiles:
      return FFileScanner->Start();
    case stRegistry:
      return FRegScanner && FRegScanner->Start();
    default:
      return TCustomScanner::Start();
  }
}

bool TScanner::Stop() {
  switch (FeScanType) {
    case stNone:
      return false;
    case stFiles:
      return FFileScanner->Stop();
    case stRegistry:
      return FRegScanner && FRegScanner->Stop();
    default:
      return TCustomScanner::Stop();
  }
}

// stNone falls through to the base class, unlike in Start and Stop.
bool TScanner::Started() const {
  switch (FeScanType) {
    case stFiles:
      return FFileScanner->Started();
    case stRegistry:
      return FRegScanner && FRegScanner->Started();
    default:
      return TCustomScanner::Started();
  }
}

// Any exception is swallowed so that DoFinish runs and FThreadStarted is cleared on every run; the
// flag is cleared only after the finish event returns.
void TScanner::Execute() {
  try {
    ExecuteSearch();
  } catch (...) {
    // The search contributes what it found before it failed.
  }
  DoFinish();
  FThreadStarted.store(false);
}

// Const, yet it returns a mutable engine, because the unique_ptr's const-ness does not reach the
// object it points to.
TCustomFileScanner& TScanner::FileEngine() const {
  if (!FFileScanner) PropertyNotSupported();
  return *FFileScanner;
}

// The returned references stay valid as long as the scanner and its file engine do.
std::vector<std::wstring>& TScanner::InitPath() { return FileEngine().InitPath(); }
std::vector<std::wstring>& TScanner::SearchFiles() { return FileEngine().SearchFiles(); }
TFileScanType TScanner::ScanType() const { return FileEngine().ScanType(); }
void TScanner::SetScanType(TFileScanType value) { FileEngine().SetScanType(value); }

TCustomScanner& TScanner::RegEngine() {
  if (!FRegScanner) PropertyNotSupported();
  return *FRegScanner;
}

void TScanner::DoFileFound(const std::wstring& sFullPath, const std::wstring& sFileName) {
  // File hits reach OnFileFound only for stFiles.
  if (FeScanType == stFiles && OnFileFound) OnFileFound(sFullPath, sFileName);
}

void TScanner::DoProceed(const std::wstring& sText, bool& Continue) {
  // Progress is forwarded for every kind except stNone; a handler that sets Continue to false asks
  // the search to stop.
  if (FeScanType != stNone && OnProceed) OnProceed(sText, Continue);
}

void TScanner::DoKeyFound(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyName) {
  if (FeScanType == stRegistry && OnKeyFound) OnKeyFound(Root, sKeyPath, sKeyName);
}

void TScanner::DoKeyValueFound(RegRoot Root, const std::wstring& sKeyName, const std::wstring& sKeyValue) {
  if (FeScanType == stRegistry && OnKeyValueFound) OnKeyValueFound(Root, sKeyName, sKeyValue);
}

// The dispatchers from here down do not filter by kind: any scanner forwards these events if a
// handler is set.
void TScanner::DoProductFound(const TProductInfo& Info) {
  if (OnProductFound) OnProductFound(Info);
}

void TScanner::DoProductFileFound(const std::wstring& sProductName, const std::wstring& sFileName) {
  if (OnProductFileFound) OnProductFileFound(sProductName, sFileName);
}

void TScanner::DoDriverFound(const std::wstring& sDriverName, const std::wstring& sSysFile, const std::wstring& sInfFile,
                             const std::wstring& sOemFile, bool fSysFileFound) {
  if (OnDriverFound) OnDriverFound(sDriverName, sSysFile, sInfFile, sOemFile, fSysFileFound);
}

void TScanner::DoCanDeviceFound(TJcanUsbDevice* Device) {
  if (OnCanDeviceFound) OnCanDeviceFound(Device);
}

void TScanner::DoLinDeviceFound(TJlinUsbDevice* Device) {
  if (OnLinDeviceFound) OnLinDeviceFound(Device);
}

void TScanner::DoZerArezFound(const std::wstring& sInfoClass, const std::wstring& sInfoSubClass,
                              const std::wstring& sInfoText) {
  if (OnZerArezFound) OnZerArezFound(sInfoClass, sInfoSubClass, sInfoText);
}

void TScanner::DoProgressFinish() {
  if (OnProgressFinish) OnProgressFinish(this);
}

}  // namespace nalo
