/*
 * Pure decisions behind the version helpers. The generation is first read from the legacy version
 * numbers, then overridden by the true version when it is known. The ...OrLater tests compare
 * ordinals. The platform and the display version are chosen only from values the caller passes in.
 */
#include "platform_logic/windows_generation.h"

namespace nalo {

TWindowsGeneration WindowsGenerationFromVersion(uint32_t platformId, uint32_t major, uint32_t minor,
                                                uint32_t trueMajor, uint32_t trueMinor) {
  TWindowsGeneration result = wgUnknown;
  // Platform 0 or any other id leaves wgUnknown unless the true version decides below. A 9x system
  // with major 5 or 6 matches nothing.
  if (platformId == kPlatformWin9x || platformId == kPlatformWinNT) {
    const bool nt = platformId == kPlatformWinNT;
    if (major == 4) {
      if (nt) {
        result = wgWinNT4;
      } else if (minor == 0) {
        result = wgWin95;
      } else if (minor == 10) {
        result = wgWin98;
      } else if (minor == 90) {
        result = wgWinMe;
      }
    } else if (nt && major == 5) {
      if (minor == 0) result = wgWin2000;
      else if (minor == 1) result = wgWinXP;
      else if (minor == 2) result = wgWinServer2003;
    } else if (nt && major == 6) {
      if (minor == 0) result = wgWinVista;
      else if (minor == 1) result = wgWin7;
      else if (minor == 2) result = wgWin8;
    }
  }
  // The true version wins whenever it names a known release. For example, legacy 6.2 with true 6.3
  // gives wgWin81, while true 6.0 or 0.0 falls through to the legacy answer.
  if (trueMajor == 10) return wgWin10;
  if (trueMajor == 6) {
    if (trueMinor == 1) return wgWin7;
    if (trueMinor == 2) return wgWin8;
    if (trueMinor == 3) return wgWin81;
  }
  return result;
}

// Each test is a strict comparison with the generation just before it, so wgUnknown (1) counts as
// none of them.
bool IsWindowsNT(TWindowsGeneration generation) { return generation > wgWinMe; }
bool IsWindowsXPOrLater(TWindowsGeneration generation) { return generation > wgWin2000; }
bool IsWindowsVistaOrLater(TWindowsGeneration generation) { return generation > wgWinServer2003; }
bool IsWindows10OrLater(TWindowsGeneration generation) { return generation > wgWin81; }

std::wstring OSPlatformText(TOSPlatform platform) {
  switch (platform) {
    case op32Bit: return L"32-bit";
    case op64Bit: return L"64-bit";
    case op32BitARM: return L"32-bit ARM";
    case op64BitARM: return L"64-bit ARM";
    case opUnknown: break;
  }
  return L"Unknown";
}

TOSPlatform OSPlatformFor(bool isWindows10OrLater, bool nativeMachineKnown, uint16_t nativeMachine,
                          bool isWow64) {
  if (isWindows10OrLater && nativeMachineKnown &&
      (nativeMachine == kMachineArm || nativeMachine == kMachineArm64)) {
    // WOW64 means a 64-bit system on ARM hardware, hence 64-bit ARM; without it the system is
    // taken as 32-bit ARM.
    return isWow64 ? op64BitARM : op32BitARM;
  }
  return isWow64 ? op64Bit : op32Bit;
}

std::wstring WindowsDisplayVersionFor(
    uint32_t trueMajor, const std::function<std::optional<std::wstring>(const wchar_t* name)>& readValue) {
  if (trueMajor != 10 || !readValue) return {};
  // An existing but empty DisplayVersion still wins over ReleaseId; only a missing value falls
  // back.
  if (auto v = readValue(L"DisplayVersion")) return *v;
  if (auto v = readValue(L"ReleaseId")) return *v;
  return {};
}

}  // namespace nalo
