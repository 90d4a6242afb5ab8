/*
 * Asks the system for its version, generation, WOW64 state and native machine, and reads the
 * display version from the registry. The decisions on these answers are left to
 * WindowsGenerationFromVersion, OSPlatformFor and WindowsDisplayVersionFor.
 */
#include "platform/os_info.h"

#include "core/error.h"
#include "platform/registry_roots.h"
#include "platform/system_library.h"
#include "platform/wow64_fs.h"

namespace nalo {

namespace {

using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);

}  // namespace

bool GetTrueWindowsVersion(DWORD& major, DWORD& minor, DWORD& build) {
  // Resolved once per process. ntdll is mapped into every Win32 process, so GetModuleHandle finds
  // it without loading it.
  static const auto fn = GetProc<RtlGetVersionFn>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
  if (!fn) return false;
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // RtlGetVersion returns an NTSTATUS, where 0 means success.
  if (fn(&info) != 0) return false;
  major = info.dwMajorVersion;
  minor = info.dwMinorVersion;
  build = info.dwBuildNumber;
  return true;
}

TWindowsGeneration GetWindowsGeneration() {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  DWORD platformId = 0, major = 0, minor = 0;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  // The EX structure is passed through the base type, and dwOSVersionInfoSize tells the call which
  // one it got. On failure all three values stay 0.
  if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
    platformId = info.dwPlatformId;
    major = info.dwMajorVersion;
    minor = info.dwMinorVersion;
  }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  DWORD trueMajor = 0, trueMinor = 0, trueBuild = 0;
  // Without RtlGetVersion the true version is passed on as 0.0.
  if (!GetTrueWindowsVersion(trueMajor, trueMinor, trueBuild)) trueMajor = trueMinor = 0;
  return WindowsGenerationFromVersion(platformId, major, minor, trueMajor, trueMinor);
}

bool IsWindowsNT() { return IsWindowsNT(GetWindowsGeneration()); }
bool IsWindowsXPOrLater() { return IsWindowsXPOrLater(GetWindowsGeneration()); }
bool IsWindowsVistaOrLater() { return IsWindowsVistaOrLater(GetWindowsGeneration()); }
bool IsWindows10OrLater() { return IsWindows10OrLater(GetWindowsGeneration()); }

bool IsWOW64() {
  switch (QueryWow64Process()) {
    case Wow64ProcessAnswer::kAbsent: return false;
    case Wow64ProcessAnswer::kFailed: throw NaloError(L"Bad process handle");
    case Wow64ProcessAnswer::kNo: return false;
    case Wow64ProcessAnswer::kYes: return true;
  }
  // Reached only for a value outside the four cases.
  return false;
}

bool TryGetNativeMachine(uint16_t& machine) {
  static const auto fn = GetProc<IsWow64Process2Fn>(Kernel32(), "IsWow64Process2");
  // Set first, so every false return leaves machine at 0.
  machine = 0;
  if (!fn) return false;
  USHORT processMachine = 0, nativeMachine = 0;
  if (!fn(::GetCurrentProcess(), &processMachine, &nativeMachine)) return false;
  machine = nativeMachine;
  return true;
}

TOSPlatform GetOSPlatform() {
  uint16_t machine = 0;
  const bool win10 = IsWindows10OrLater();
  // The native machine is asked for only on Windows 10 or later; IsWOW64 is asked always and may
  // throw.
  const bool known = win10 && TryGetNativeMachine(machine);
  return OSPlatformFor(win10, known, machine, IsWOW64());
}

std::wstring GetWindowsDisplayVersion() {
  DWORD major = 0, minor = 0, build = 0;
  if (!GetTrueWindowsVersion(major, minor, build)) return {};
  const bool wow64 = IsWow64();
  return WindowsDisplayVersionFor(major, [wow64](const wchar_t* name) -> std::optional<std::wstring> {
    TNaloWow64Redirection& redirection = TNaloWow64Redirection::Instance();
    // Redirection is turned off only in a WOW64 process, and restored only when Disable reported
    // success.
    const bool disabled = wow64 && redirection.Disable();
    std::wstring value;
    const bool found = TNaloRegistryUtils::ReadFromRegistryHKLM(
        L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name, value);
    // Undoing our own Disable on the same thread cannot meet a missing entry point.
    if (disabled) static_cast<void>(redirection.Restore());
    // A missing value goes back as nullopt, not as an empty text.
    if (!found) return std::nullopt;
    return value;
  });
}

}  // namespace nalo
