#pragma once
// Scanner threads: the thread base and the folder-walking file engine (the typed scanner of
// every search kind builds on them: scanners/scanner_win.h).
//
// A scanner is created suspended, started at most once and stopped (or freed) by its owner.
// Its events run on the scanner's thread. Owners that wait for a scanner (Stop, destroying
// it) keep serving hand-over calls while they wait (WaitForThreadPumping), so a scanner
// blocked in a hand-over to its owner can finish. Never free a scanner from its own thread.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/list_object.h"
#include "platform/unique_resource.h"
#include "scan_engine/file_walk.h"
#include "scan_engine/scanner_types.h"

namespace nalo {

// Sleeps for pause in short slices while running holds, so that a stop does not wait for the
// whole pause. Scanner threads.
void PauseWhile(std::chrono::milliseconds pause, const std::atomic<bool>& running);

class TCustomScanner {
 public:
  // Plain thread. The thread never starts from a constructor (Execute is not callable before
  // the derived object is complete): with CreateSuspended false, the derived class calls
  // Start at the end of its own constructor.
  explicit TCustomScanner(bool CreateSuspended);
  // Always suspended: Started false, FContinue true.
  TCustomScanner(void* AOwner, bool IsWOW64, bool IsWinXP);
  // Stops the thread when it still runs. A class that overrides Execute must call Stop in
  // its own destructor, before its members go.
  virtual ~TCustomScanner();
  TCustomScanner(const TCustomScanner&) = delete;
  TCustomScanner& operator=(const TCustomScanner&) = delete;

  // False when started before; otherwise the thread runs at normal priority and Started is
  // true. Owner thread.
  [[nodiscard]] virtual bool Start();
  // False when not Started; otherwise asks the thread to end, clears FContinue and waits for
  // it (serving sent messages meanwhile). Owner thread.
  [[nodiscard]] virtual bool Stop();
  virtual bool Started() const { return FThreadStarted.load(); }

  // Set before Start.
  void SetOnFinish(TProgressFinish handler) { FFinish = std::move(handler); }
  void* Owner() const { return FOwner; }
  bool Continues() const { return FContinue.load(); }

 protected:
  // The thread body; nothing may escape it (the entry catches what does).
  virtual void Execute() {}
  void DoFinish();
  bool Terminated() const { return terminated_.load(); }
  // Ends and joins the thread if it was launched; used by Stop and the destructors.
  void EndThread();
  // Waits for a launched thread to end, without asking it to.
  void JoinThread();

  bool FfIsWOW64 = false;
  bool FfIsWinXP = false;
  void* FOwner = nullptr;
  std::atomic<bool> FThreadStarted{false};
  std::atomic<bool> FContinue{true};
  TProgressFinish FFinish;

 private:
  static unsigned __stdcall ThreadEntry(void* self);

  bool launched_ = false;
  std::atomic<bool> terminated_{false};
  UniqueHandle thread_;
  DWORD threadId_ = 0;
};

class TCustomFileScanner : public TCustomScanner {
 public:
  TCustomFileScanner(void* AOwner, bool IsWOW64, bool IsWinXP);
  ~TCustomFileScanner() override;

  // The root folders to walk, each ending with a delimiter. Set before Start.
  std::vector<std::wstring>& InitPath() { return FsPaths; }
  // Names, or extensions with their dot, to report. Set before Start.
  std::vector<std::wstring>& SearchFiles() { return FsFileNames; }
  TFileScanType ScanType() const { return FeType; }
  void SetScanType(TFileScanType value) { FeType = value; }

  TFileFound OnFileFound;
  TProceed OnProceedDir;

  // Synchronous searches on the caller's thread; each appends to Files (caller-owned) and
  // answers whether Files holds at least one entry afterwards; false at once when Files is
  // null, FContinue is false or the folder does not exist.
  bool ScanDirectories(const std::wstring& RootDirectory, const std::wstring& FileName, std::vector<std::wstring>* Files);
  bool ScanDirectories(const std::wstring& RootDirectory, const std::vector<std::wstring>& Extensions,
                       std::vector<std::wstring>* Files);
  // The first match in depth-first order; Path empty and false when there is none. Switches
  // WOW64 file-system redirection off for the calling thread around the search.
  bool FindFile(const std::wstring& RootDirectory, const std::wstring& FileName, std::wstring& Path);
  // FindFile for several names in one walk (FindFilesIn): Paths[i] belongs to FileNames[i],
  // empty when not found. False when nothing was found.
  bool FindFiles(const std::wstring& RootDirectory, const std::vector<std::wstring>& FileNames,
                 std::vector<std::wstring>& Paths);
  // One level of Folder matching the wildcard Pattern, folders too.
  bool ListFolder(const std::wstring& Folder, const std::wstring& Pattern, bool WithPath,
                  std::vector<std::wstring>* Files);

  // Tests replace the file system here; the source must outlive the scanner.
  void SetFolderSource(IFolderSource& source) { source_ = &source; }

 protected:
  void Execute() override;

 private:
  TWalkContext Context() { return TWalkContext{*source_, FContinue, FeType}; }

  std::vector<std::wstring> FsPaths;
  std::vector<std::wstring> FsFileNames;
  TFileScanType FeType = fstFiles;
  IFolderSource* source_;
};

}  // namespace nalo
