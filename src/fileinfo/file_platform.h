#pragma once
// The processor platform an executable was built for, with its display names, and how it is
// read from the PE header (and, for .NET assemblies, from the CLR header, assembly_info.h).
// All routines are stateless and may run on scanner threads.
// Portable: no Windows header. GetFilePlatform and the file form of ReadPEMachine are defined per
// platform (file_access_win.cpp on Windows, file_access_posix.cpp elsewhere).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "fileinfo/byte_source.h"

namespace nalo {

enum TFilePlatform : uint8_t {
  fpNone, fpAnyCPU, fpX86, fpX64, fpARM, fpARM64, fpARM64Compatible, fpARM64X, fpAM33, fpARMNT, fpEBC,
  fpLOONGARCH32, fpLOONGARCH64, fpM32R, fpMIPS16, fpMIPSFPU, fpMIPSFPU16, fpPOWERPC, fpPOWERPCFP, fpR4000,
  fpRISCV32, fpRISCV64, fpRISCV128, fpSH3, fpSH3DSP, fpSH4, fpSH5, fpTHUMB, fpWCEMIPSV2
};

inline constexpr int kFilePlatformCount = fpWCEMIPSV2 + 1;

// Display name ("x64", "Any CPU", ...); empty for fpNone and for values outside the enumeration.
std::wstring FilePlatformToStr(TFilePlatform platform);
// Inverse of FilePlatformToStr for the display names of fpAnyCPU to fpARM64X only, ignoring case;
// every other text (also the names of the rarer platforms) gives fpNone.
TFilePlatform StrToFilePlatform(std::wstring_view text);
// The same as a Boolean; platform is only written on success.
[[nodiscard]] bool StrToFilePlatform(std::wstring_view text, TFilePlatform& platform);

bool IsKnownFilePlatform(TFilePlatform platform);
// 0x01C0 (ARM) or 0xAA64 (ARM64).
bool IsArmMachine(uint16_t machine);

// ReadPEMachine's flavour: whether the headers were searched for the ARM64X marker.
inline constexpr int kPeFlavourNone = 0;    // machine other than x64 and ARM64
inline constexpr int kPeFlavourPlain = 1;   // x64 or ARM64 without the marker
inline constexpr int kPeFlavourArm64X = 2;  // x64 or ARM64 with the marker

// The platform of a PE machine code; the flavour tells x64 and ARM64 with the ARM64X marker apart.
// fpNone for an unknown code.
TFilePlatform PlatformFromMachine(uint16_t machine, int flavour);

// The section name ".a64xrm" (seven bytes) within the first SizeOfHeaders bytes; h is the offset
// of the file header (just after the "PE\0\0" signature). False on any read error.
[[nodiscard]] bool HasArm64XMarker(TByteSource& source, uint64_t h);

// The machine code of the PE file header. Raises NaloError "Invalid executable used" when the
// data does not start with "MZ" (or is shorter than two bytes) and "Can't find PE header" when
// the "PE\0\0" signature or the machine code cannot be read. For x64 and ARM64 the flavour
// needs the headers: when they cannot be read in full the data is not taken as a PE image
// either ("Can't find PE header"), so a truncated file never gets a plain flavour by mistake.
uint16_t ReadPEMachine(TByteSource& source, int& flavour);
uint16_t ReadPEMachine(std::span<const uint8_t> bytes, int& flavour);
// The file form, opened for reading with sharing for other readers and writers. Raises as above,
// and when the file cannot be opened.
uint16_t ReadPEMachine(const std::wstring& fileName, int& flavour);

// .exe, .dll, .sys, .cpl, .ocx or .drv, any case (the extension of the last path component).
bool IsPlatformFileName(std::wstring_view fileName);

// Opens the file under examination with the given sharing; nullptr when it cannot be opened.
using TFileOpener = std::function<std::unique_ptr<TByteSource>(TFileShare share)>;

// GetFilePlatform's decision for a file that exists, given the running program's own file name
// and how to open the file: the extension filter, the .NET any-CPU check for .exe and .dll files
// other than ownProgramFile (opened without sharing), else the PE machine (opened with sharing).
// Never raises; fpNone when nothing applies.
TFilePlatform FilePlatformOf(std::wstring_view fileName, std::wstring_view ownProgramFile, const TFileOpener& open);

// The platform of a file. False (platform fpNone) when the file does not exist, has another
// extension, cannot be read or has an unknown machine code. Never raises.
bool GetFilePlatform(const std::wstring& fileName, TFilePlatform& platform);

}  // namespace nalo
