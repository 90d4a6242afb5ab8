#pragma once
// The CLR header of a .NET assembly: runtime version and the flags that decide which processors
// it runs on. All routines are stateless and may run on scanner threads.
// Portable: no Windows header. The file forms are defined per platform (file_access_win.cpp on
// Windows, file_access_posix.cpp elsewhere).
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>

#include "fileinfo/byte_source.h"

namespace nalo {

enum TProcessorArchitecture : uint8_t { paNone, paMSIL, paX86, paIA64, paAmd64, paArm };

enum TAssemblyTarget : uint8_t { atNone, atAnyCPU, atAnyCPUPref32, atX64, atX86 };

// One entry of the section table while an RVA is translated to a file offset.
struct TSection {
  uint32_t VirtualAddress = 0;
  uint32_t VirtualSize = 0;
  uint32_t Pointer = 0;  // file offset of the section's raw data
};

inline constexpr uint16_t kPeFormat32 = 0x10B;      // optional-header magic of PE32
inline constexpr uint16_t kPeFormat32Plus = 0x20B;  // ... of PE32+

// CLR header flags.
inline constexpr uint32_t kCorFlagsILOnly = 0x1;
inline constexpr uint32_t kCorFlags32BitRequired = 0x2;
inline constexpr uint32_t kCorFlagsStrongNameSigned = 0x8;
inline constexpr uint32_t kCorFlags32BitPreferred = 0x20000;

class TCorFlagsReader {
 public:
  // Decodes the CLR header flags; peFormat is the optional-header magic.
  TCorFlagsReader(int majorRuntimeVersion, int minorRuntimeVersion, uint32_t corFlags, uint16_t peFormat);

  // The reader for the data, or nullptr when it is too short, truncated or no PE image. A PE
  // image without CLR header gives a reader with all flags clear.
  // The file form opens the file for reading without any sharing: a file that someone else
  // holds open gives nullptr. It never raises.
  static std::unique_ptr<TCorFlagsReader> ReadAssemblyMetaData(const std::wstring& fileName);
  // All bytes of the array are the image.
  static std::unique_ptr<TCorFlagsReader> ReadAssemblyMetaData(std::span<const uint8_t> assemblyAsByteArray);
  // The whole stream is the image, read from its beginning whatever its current position.
  // Raises NaloError "Stream" when stream is null; otherwise never raises.
  static std::unique_ptr<TCorFlagsReader> ReadAssemblyMetaData(std::istream* stream);
  // Any byte source; never raises.
  static std::unique_ptr<TCorFlagsReader> ReadAssemblyMetaData(TByteSource& source);

  int MajorRuntimeVersion() const { return majorRuntimeVersion_; }
  int MinorRuntimeVersion() const { return minorRuntimeVersion_; }
  TProcessorArchitecture ProcessorArchitecture() const { return processorArchitecture_; }
  bool IsPureIL() const { return isPureIL_; }
  bool Is32BitReq() const { return is32BitReq_; }
  bool Is32BitPref() const { return is32BitPref_; }
  bool IsSigned() const { return isSigned_; }

 private:
  int majorRuntimeVersion_;
  int minorRuntimeVersion_;
  TProcessorArchitecture processorArchitecture_;
  bool isPureIL_;
  bool is32BitReq_;
  bool is32BitPref_;
  bool isSigned_;
};

class TAssemblyInfo {
 public:
  // The file is a .NET assembly (its reader's architecture is MSIL or it is IL only).
  static bool IsAssembly(const std::wstring& fileName);
  // The target the assembly was built for; atNone without reader or for other combinations.
  static TAssemblyTarget GetTarget(const std::wstring& fileName);

  // The same decisions for a reader already read (nullptr: no reader).
  static bool IsAssembly(const TCorFlagsReader* reader);
  static TAssemblyTarget GetTarget(const TCorFlagsReader* reader);
};

}  // namespace nalo
