#pragma once
// WOW64 file-system redirection and the WOW64 test of the process.
//
// A 32-bit process on 64-bit Windows sees %windir%\SysWOW64 under the name System32 until
// redirection is switched off for the calling thread. The entry points are looked up in
// kernel32 at run time (they are missing on 32-bit Windows XP and earlier).
#include <windows.h>

namespace nalo {

// Answer of IsWow64Process, which the two WOW64 tests read differently.
enum class Wow64ProcessAnswer { kAbsent, kFailed, kNo, kYes };
Wow64ProcessAnswer QueryWow64Process();

// The process runs under WOW64; false when IsWow64Process is missing or fails.
bool IsWow64();

// Switch redirection off for the calling thread and keep the state in oldValue; false when
// the entry point is missing or the call fails (oldValue is then untouched).
[[nodiscard]] bool DisableWow64FsRedirection(void*& oldValue);
// Undo one DisableWow64FsRedirection with its state; false when missing or failed.
[[nodiscard]] bool RevertWow64FsRedirection(void* oldValue);

// Redirection off for the calling thread while the object lives, when wanted (callers pass
// IsWindowsXPOrLater() && IsWOW64()); restored on every way out.
class RedirectionOff {
 public:
  explicit RedirectionOff(bool wanted) { off_ = wanted && DisableWow64FsRedirection(old_); }
  ~RedirectionOff() {
    // A destructor has no one to tell; the thread ends or goes on with its own work either way.
    if (off_) static_cast<void>(RevertWow64FsRedirection(old_));
  }
  RedirectionOff(const RedirectionOff&) = delete;
  RedirectionOff& operator=(const RedirectionOff&) = delete;

 private:
  void* old_ = nullptr;
  bool off_ = false;
};

// Process-wide, counted switch: nested Disable calls switch redirection off once, the
// matching Restore calls switch it back once. The counter is process-wide while the
// redirection is per thread: use it on one thread at a time, and only when IsWow64().
class TNaloWow64Redirection {
 public:
  static TNaloWow64Redirection& Instance();

  // Redirection off (the first call does it); false when the entry points are missing or
  // the system call fails, and then the counter is unchanged.
  [[nodiscard]] bool Disable();
  // Undoes one Disable; false when there is none to undo, or when the last one cannot be undone.
  [[nodiscard]] bool Restore();
  // Wow64EnableWow64FsRedirection(value) as it is; false when missing or failed.
  [[nodiscard]] bool SetEnable(bool value);

  int Count() const { return counter_; }

 private:
  TNaloWow64Redirection() = default;
  TNaloWow64Redirection(const TNaloWow64Redirection&) = delete;
  TNaloWow64Redirection& operator=(const TNaloWow64Redirection&) = delete;

  int counter_ = 0;
  void* oldValue_ = nullptr;
};

}  // namespace nalo
