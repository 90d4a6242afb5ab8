// The file forms of the header readers, the same on every system: only opening the file
// (OpenFileSource, with its sharing) differs, in file_access_posix.cpp and file_access_win.cpp.
#include <memory>
#include <string>

#include "core/error.h"
#include "fileinfo/assembly_info.h"
#include "fileinfo/byte_source.h"
#include "fileinfo/file_platform.h"

namespace nalo {

// Throws NaloError when the file cannot be opened, where the other readers here report failure by
// their result. A throw from the source overload passes through unchanged.
uint16_t ReadPEMachine(const std::wstring& fileName, int& flavour) {
  auto source = OpenFileSource(fileName, TFileShare::ReadWrite);
  if (!source) throw NaloError(L"Cannot open file \"" + fileName + L"\"");
  return ReadPEMachine(*source, flavour);
}

// platform is set to fpNone before any check, so a false result always leaves it fpNone. The
// lambda lets FilePlatformOf open the file itself with the sharing it picks, and it holds fileName
// by reference, so it must not outlive this call.
bool GetFilePlatform(const std::wstring& fileName, TFilePlatform& platform) {
  platform = fpNone;
  if (!IsExistingFile(fileName)) return false;
  platform = FilePlatformOf(fileName, RunningProgramFile(),
                            [&fileName](TFileShare share) { return OpenFileSource(fileName, share); });
  return platform != fpNone;
}

// Any exception, whether from opening or from parsing, becomes nullptr, so callers see an
// unreadable file the same as a non-assembly.
std::unique_ptr<TCorFlagsReader> TCorFlagsReader::ReadAssemblyMetaData(const std::wstring& fileName) {
  try {
    auto source = OpenFileSource(fileName, TFileShare::None);
    return source ? ReadAssemblyMetaData(*source) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

// The unique_ptr temporary lives to the end of the full expression, so the raw pointer, which may
// be null, stays valid through IsAssembly.
bool TAssemblyInfo::IsAssembly(const std::wstring& fileName) {
  return IsAssembly(TCorFlagsReader::ReadAssemblyMetaData(fileName).get());
}

TAssemblyTarget TAssemblyInfo::GetTarget(const std::wstring& fileName) {
  return GetTarget(TCorFlagsReader::ReadAssemblyMetaData(fileName).get());
}

}  // namespace nalo
