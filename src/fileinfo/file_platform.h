#pragma once
// The processor platform an executable was built for, with its display names.
// Portable: no Windows header.
#include <cstdint>
#include <string>
#include <string_view>

namespace nalo {

enum TFilePlatform : uint8_t {
  fpNone, fpAnyCPU, fpX86, fpX64, fpARM, fpARM64, fpARM64Compatible, fpARM64X, fpAM33, fpARMNT, fpEBC,
  fpLOONGARCH32, fpLOONGARCH64, fpM32R, fpMIPS16, fpMIPSFPU, fpMIPSFPU16, fpPOWERPC, fpPOWERPCFP, fpR4000,
  fpRISCV32, fpRISCV64, fpRISCV128, fpSH3, fpSH3DSP, fpSH4, fpSH5, fpTHUMB, fpWCEMIPSV2
};

// Display name ("x64", "Any CPU", ...); empty for fpNone.
std::wstring FilePlatformToStr(TFilePlatform platform);
// Inverse of FilePlatformToStr; fpNone for an unknown text.
TFilePlatform StrToFilePlatform(std::wstring_view text);

}  // namespace nalo
