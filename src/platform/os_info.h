#pragma once
// The running Windows: generation, bitness and processor platform. Stateless: each call
// asks the system again.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform_logic/windows_generation.h"

namespace nalo {

// True version of the running system from ntdll's RtlGetVersion, which, unlike
// GetVersionEx, is not capped by the program's compatibility manifest. False when missing.
[[nodiscard]] bool GetTrueWindowsVersion(DWORD& major, DWORD& minor, DWORD& build);

TWindowsGeneration GetWindowsGeneration();
bool IsWindowsNT();
bool IsWindowsXPOrLater();
bool IsWindowsVistaOrLater();
bool IsWindows10OrLater();

// The (32-bit) program runs on 64-bit Windows. False when IsWow64Process is missing;
// raises NaloError(L"Bad process handle") when the call fails.
bool IsWOW64();

// Native machine of the system (IMAGE_FILE_MACHINE_*) from IsWow64Process2; false with
// machine 0 when that is missing, else the call's success.
bool TryGetNativeMachine(uint16_t& machine);

// Never opUnknown. Raises as IsWOW64 does.
TOSPlatform GetOSPlatform();

// "DisplayVersion" (else "ReleaseId") of HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion
// on Windows 10 and 11; empty on other versions or when neither value exists.
std::wstring GetWindowsDisplayVersion();

}  // namespace nalo
