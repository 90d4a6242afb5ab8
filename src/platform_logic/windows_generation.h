#pragma once
// Windows generation and processor platform: the pure decisions behind the
// operating-system helpers of src/platform/os_info.h. Portable: no Windows header.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace nalo {

// Users compare generations with > and <, so the ordinals are fixed.
enum TWindowsGeneration : int {
  wgUnknown = 1,
  wgWin95 = 2,
  wgWin98 = 3,
  wgWinMe = 4,
  wgWinNT4 = 5,
  wgWin2000 = 6,
  wgWinXP = 7,
  wgWinServer2003 = 8,
  wgWinVista = 9,
  wgWin7 = 10,
  wgWin8 = 11,
  wgWin81 = 12,
  wgWin10 = 13,
};

// Platform identifiers of the legacy version query.
inline constexpr uint32_t kPlatformWin9x = 1;   // VER_PLATFORM_WIN32_WINDOWS
inline constexpr uint32_t kPlatformWinNT = 2;   // VER_PLATFORM_WIN32_NT

// The generation from the legacy version query (platformId 0 when the query failed)
// corrected by the true version of the running system (0.0 when unknown): the legacy
// query is capped at 6.2 for programs the system does not know as aware of newer releases.
TWindowsGeneration WindowsGenerationFromVersion(uint32_t platformId, uint32_t major, uint32_t minor,
                                                uint32_t trueMajor, uint32_t trueMinor);

bool IsWindowsNT(TWindowsGeneration generation);            // later than Windows Me
bool IsWindowsXPOrLater(TWindowsGeneration generation);     // later than Windows 2000
bool IsWindowsVistaOrLater(TWindowsGeneration generation);  // later than Server 2003
bool IsWindows10OrLater(TWindowsGeneration generation);     // later than Windows 8.1

enum TOSPlatform : int { opUnknown, op32Bit, op64Bit, op32BitARM, op64BitARM };

// "Unknown", "32-bit", "64-bit", "32-bit ARM", "64-bit ARM"; "Unknown" for values out of range.
std::wstring OSPlatformText(TOSPlatform platform);

inline constexpr uint16_t kMachineArm = 0x01C0;    // IMAGE_FILE_MACHINE_ARM
inline constexpr uint16_t kMachineArm64 = 0xAA64;  // IMAGE_FILE_MACHINE_ARM64

// ARM is only recognised on Windows 10 and later, where the native machine can be asked;
// everything else is told apart by WOW64 alone. Never gives opUnknown.
TOSPlatform OSPlatformFor(bool isWindows10OrLater, bool nativeMachineKnown, uint16_t nativeMachine,
                          bool isWow64);

// Display version of Windows 10 and 11 ("22H2"): readValue(name) gives a text value of the
// current-version key, or nullopt when it does not exist. "DisplayVersion" first, then
// "ReleaseId"; empty for any other major version, without reading anything.
std::wstring WindowsDisplayVersionFor(
    uint32_t trueMajor, const std::function<std::optional<std::wstring>(const wchar_t* name)>& readValue);

}  // namespace nalo
