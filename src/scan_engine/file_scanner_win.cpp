#include "scan_engine/file_scanner_win.h"

#include <process.h>

#include <algorithm>

#include "platform/system_library.h"
#include "platform/thread_handover.h"
#include "platform/wow64_fs.h"
#include "scan_engine/folder_source_win.h"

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

}  // namespace nalo
