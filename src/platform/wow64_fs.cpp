/*
 * Finds the three WOW64 redirection entry points in kernel32 once and drives them in two ways. The
 * free functions call them directly, per call. The singleton keeps a process-wide counter and
 * touches the system only at the first Disable and the last Restore. IsWow64Process is also looked
 * up once, and its absence and its failure are kept apart in the answer.
 */
#include "platform/wow64_fs.h"

#include "platform/system_library.h"

namespace nalo {

namespace {

using DisableFn = BOOL(WINAPI*)(PVOID*);
using RevertFn = BOOL(WINAPI*)(PVOID);
using EnableFn = BOOLEAN(WINAPI*)(BOOLEAN);
using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

struct RedirectionEntries {
  DisableFn disable = nullptr;
  RevertFn revert = nullptr;
  EnableFn enable = nullptr;
};

// Looked up once; kernel32 stays loaded for the life of the process.
const RedirectionEntries& Entries() {
  // The lambda runs once, at first use, and any entry point that kernel32 lacks stays null.
  static const RedirectionEntries entries = [] {
    RedirectionEntries e;
    const HMODULE k = Kernel32();
    e.disable = GetProc<DisableFn>(k, "Wow64DisableWow64FsRedirection");
    e.revert = GetProc<RevertFn>(k, "Wow64RevertWow64FsRedirection");
    e.enable = GetProc<EnableFn>(k, "Wow64EnableWow64FsRedirection");
    return e;
  }();
  return entries;
}

// The counted switch demands all three entry points, even for calls that use only one, so it works
// all-or-nothing.
bool AllEntries() {
  const RedirectionEntries& e = Entries();
  return e.disable && e.revert && e.enable;
}

}  // namespace

Wow64ProcessAnswer QueryWow64Process() {
  static const auto fn = GetProc<IsWow64ProcessFn>(Kernel32(), "IsWow64Process");
  if (!fn) return Wow64ProcessAnswer::kAbsent;
  BOOL wow64 = FALSE;
  if (!fn(::GetCurrentProcess(), &wow64)) return Wow64ProcessAnswer::kFailed;
  return wow64 ? Wow64ProcessAnswer::kYes : Wow64ProcessAnswer::kNo;
}

bool IsWow64() { return QueryWow64Process() == Wow64ProcessAnswer::kYes; }

bool DisableWow64FsRedirection(void*& oldValue) {
  const DisableFn fn = Entries().disable;
  if (!fn) return false;
  PVOID state = nullptr;
  if (!fn(&state)) return false;
  oldValue = state;
  return true;
}

bool RevertWow64FsRedirection(void* oldValue) {
  const RevertFn fn = Entries().revert;
  return fn && fn(oldValue);
}

TNaloWow64Redirection& TNaloWow64Redirection::Instance() {
  static TNaloWow64Redirection instance;
  return instance;
}

bool TNaloWow64Redirection::Disable() {
  if (!AllEntries()) return false;
  // Only the step from 0 to 1 calls the system. For example, Disable, Disable, Restore leaves the
  // count at 1 and redirection still off.
  if (counter_ == 0) {
    PVOID state = nullptr;
    if (!Entries().disable(&state)) return false;
    oldValue_ = state;
  }
  ++counter_;
  return true;
}

bool TNaloWow64Redirection::Restore() {
  if (!AllEntries() || counter_ == 0) return false;
  // A failed final revert leaves the counter at 1 and the saved state in place, so Restore can be
  // called again.
  if (counter_ == 1) {
    if (!Entries().revert(oldValue_)) return false;
    oldValue_ = nullptr;
  }
  --counter_;
  return true;
}

bool TNaloWow64Redirection::SetEnable(bool value) {
  if (!AllEntries()) return false;
  return Entries().enable(value ? TRUE : FALSE) != FALSE;
}

}  // namespace nalo
