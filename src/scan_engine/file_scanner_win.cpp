#include "scanners/scanner_win.h"

#include <process.h>

#include <algorithm>

#include "core/error.h"
#include "platform/system_library.h"
#include "platform/thread_handover.h"
#include "platform/wow64_fs.h"
#include "scan_engine/folder_source_win.h"
#include "sysinfo/system_control_win.h"

namespace nalo {

void PauseWhile(std::chrono::milliseconds pause, const std::atomic<bool>& running) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kSlice{10};
  const Clock::time_point end = Clock::now() + pause;
  while (running.load()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    ::Sleep(static_cast<DWORD>(std::min(left, kSlice).count()));
  }
}

namespace {

using SetThreadErrorModeFn = BOOL(WINAPI*)(DWORD, LPDWORD);

// Drives without media must not bring up the system's "insert a disk" box while a
// walk probes them; per thread where the system can (Windows 7 on).
void QuietCriticalErrors() {
  static const auto fn = GetProc<SetThreadErrorModeFn>(Kernel32(), "SetThreadErrorMode");
  if (fn) {
    DWORD old = 0;
    fn(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old);
  }
}

[[noreturn]] void PropertyNotSupported() { throw NaloError(kPropertyNotSupported); }

}  // namespace

// ---- TCustomScanner

TCustomScanner::TCustomScanner(bool CreateSuspended) { (void)CreateSuspended; }

TCustomScanner::TCustomScanner(void* AOwner, bool IsWOW64, bool IsWinXP)
    : FfIsWOW64(IsWOW64), FfIsWinXP(IsWinXP), FOwner(AOwner) {}

TCustomScanner::~TCustomScanner() { EndThread(); }

bool TCustomScanner::Start() {
  if (launched_) return false;
  launched_ = true;
  unsigned id = 0;
  const uintptr_t h = ::_beginthreadex(nullptr, 0, &TCustomScanner::ThreadEntry, this, CREATE_SUSPENDED, &id);
  if (h == 0) return false;
  thread_.reset(reinterpret_cast<HANDLE>(h));
  threadId_ = id;
  ::SetThreadPriority(thread_.get(), THREAD_PRIORITY_NORMAL);
  // Set before the thread runs: its body clears it at the end.
  FThreadStarted.store(true);
  ::ResumeThread(thread_.get());
  return true;
}

bool TCustomScanner::Stop() {
  if (!FThreadStarted.load()) {
    // Finished on its own (or never started): only the ended thread is left to collect.
    JoinThread();
    return false;
  }
  EndThread();
  return true;
}

void TCustomScanner::EndThread() {
  terminated_.store(true);
  FContinue.store(false);
  JoinThread();
}

void TCustomScanner::JoinThread() {
  if (!thread_) return;
  // A scanner stopped from its own thread (a finish handler) cannot wait for itself.
  if (::GetCurrentThreadId() == threadId_) return;
  // The handle is our own and valid, so the wait fails only if the system cannot wait at
  // all; the handle goes either way, there is nothing else to wait with.
  static_cast<void>(WaitForThreadPumping(thread_.get()));
  thread_.reset();
}

void TCustomScanner::DoFinish() {
  if (FFinish) FFinish(this);
}

unsigned __stdcall TCustomScanner::ThreadEntry(void* self) {
  auto* scanner = static_cast<TCustomScanner*>(self);
  try {
    scanner->Execute();
  } catch (...) {
    // A scanner contributes nothing when it fails.
  }
  scanner->FThreadStarted.store(false);
  return 0;
}

// ---- TCustomFileScanner

TCustomFileScanner::TCustomFileScanner(void* AOwner, bool IsWOW64, bool IsWinXP)
    : TCustomScanner(AOwner, IsWOW64, IsWinXP), source_(&TWin32FolderSource::Instance()) {}

TCustomFileScanner::~TCustomFileScanner() { EndThread(); }

void TCustomFileScanner::Execute() {
  QuietCriticalErrors();
  try {
    // System32 must be the native folder on 64-bit Windows.
    RedirectionOff redirection(FfIsWinXP && FfIsWOW64);
    const TWalkContext ctx = Context();
    for (const std::wstring& path : FsPaths) {
      if (!FContinue.load()) break;
      WalkFolder(ctx, path, FsFileNames, OnFileFound, OnProceedDir);
    }
  } catch (...) {
    // A failing handler ends the walk; the finish event still follows.
  }
  DoFinish();
  FThreadStarted.store(false);
}

bool TCustomFileScanner::ScanDirectories(const std::wstring& RootDirectory, const std::wstring& FileName,
                                         std::vector<std::wstring>* Files) {
  return ScanDirectoriesFor(Context(), RootDirectory, FileName, Files);
}

bool TCustomFileScanner::ScanDirectories(const std::wstring& RootDirectory, const std::vector<std::wstring>& Extensions,
                                         std::vector<std::wstring>* Files) {
  return ScanDirectoriesForExtensions(Context(), RootDirectory, Extensions, Files);
}

bool TCustomFileScanner::FindFile(const std::wstring& RootDirectory, const std::wstring& FileName, std::wstring& Path) {
  Path.clear();
  if (FileName.empty()) return false;
  RedirectionOff redirection(FfIsWinXP && FfIsWOW64);
  return FindFileIn(Context(), RootDirectory, FileName, Path);
}

bool TCustomFileScanner::FindFiles(const std::wstring& RootDirectory, const std::vector<std::wstring>& FileNames,
                                   std::vector<std::wstring>& Paths) {
  RedirectionOff redirection(FfIsWinXP && FfIsWOW64);
  return FindFilesIn(Context(), RootDirectory, FileNames, Paths);
}

bool TCustomFileScanner::ListFolder(const std::wstring& Folder, const std::wstring& Pattern, bool WithPath,
                                    std::vector<std::wstring>* Files) {
  return ListFolderIn(Context(), Folder, Pattern, WithPath, Files);
}

// ---- TScanner

TScanner::TScanner(void* AOwner, bool IsWOW64, bool IsWinXP, TScanType AScanType)
    : TCustomScanner(AOwner, IsWOW64, IsWinXP), FeScanType(AScanType) {
  const bool fileEngine = AScanType == stFiles || AScanType == stDrivers || AScanType == stProducts ||
                          AScanType == stSystemInfo;
  if (fileEngine) FFileScanner = std::make_unique<TCustomFileScanner>(AOwner, IsWOW64, IsWinXP);
  if (AScanType == stDrivers || AScanType == stProducts || AScanType == stRegistry) {
    FRegScanner = CreateRegScannerEngine(*this, IsWOW64, IsWinXP);
  }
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
  EndThread();
}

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

void TScanner::Execute() {
  try {
    ExecuteSearch();
  } catch (...) {
    // The search contributes what it found before it failed.
  }
  DoFinish();
  FThreadStarted.store(false);
}

TCustomFileScanner& TScanner::FileEngine() const {
  if (!FFileScanner) PropertyNotSupported();
  return *FFileScanner;
}

std::vector<std::wstring>& TScanner::InitPath() { return FileEngine().InitPath(); }
std::vector<std::wstring>& TScanner::SearchFiles() { return FileEngine().SearchFiles(); }
TFileScanType TScanner::ScanType() const { return FileEngine().ScanType(); }
void TScanner::SetScanType(TFileScanType value) { FileEngine().SetScanType(value); }

TCustomScanner& TScanner::RegEngine() {
  if (!FRegScanner) PropertyNotSupported();
  return *FRegScanner;
}

void TScanner::DoFileFound(const std::wstring& sFullPath, const std::wstring& sFileName) {
  if (FeScanType == stFiles && OnFileFound) OnFileFound(sFullPath, sFileName);
}

void TScanner::DoProceed(const std::wstring& sText, bool& Continue) {
  if (FeScanType != stNone && OnProceed) OnProceed(sText, Continue);
}

void TScanner::DoKeyFound(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyName) {
  if (FeScanType == stRegistry && OnKeyFound) OnKeyFound(Root, sKeyPath, sKeyName);
}

void TScanner::DoKeyValueFound(RegRoot Root, const std::wstring& sKeyName, const std::wstring& sKeyValue) {
  if (FeScanType == stRegistry && OnKeyValueFound) OnKeyValueFound(Root, sKeyName, sKeyValue);
}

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
