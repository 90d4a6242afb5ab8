// libFuzzer target for the PE and CLR header readers: every entry point that takes bytes, fed
// the same input through a memory buffer and through a stream, which must agree.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include "core/error.h"
#include "core/text.h"
#include "fileinfo/assembly_info.h"
#include "fileinfo/byte_source.h"
#include "fileinfo/file_platform.h"

namespace {

using namespace nalo;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Everything AskMachine learns, compared as a whole through the defaulted ==, so memory and stream
// must agree on result and error text.
struct MachineAnswer {
  bool raised = false;
  std::wstring error;
  uint16_t machine = 0;
  int flavour = -1;
  bool operator==(const MachineAnswer&) const = default;
};

MachineAnswer AskMachine(TByteSource& source) {
  MachineAnswer answer;
  try {
    answer.machine = ReadPEMachine(source, answer.flavour);
  } catch (const NaloError& e) {
    // The flavour goes back to -1, so a value written before the throw cannot make two answers
    // differ.
    answer.raised = true;
    answer.error = e.Message();
    answer.flavour = -1;
  }
  return answer;
}

struct ReaderAnswer {
  bool present = false;
  int major = 0, minor = 0;
  TProcessorArchitecture architecture = paNone;
  bool pureIL = false, req = false, pref = false, isSigned = false;
  bool operator==(const ReaderAnswer&) const = default;
};

// A null reader gives the default answer with present false. Otherwise the runtime versions must
// fit in 16 bits and the architecture must be one of three values.
ReaderAnswer Describe(const TCorFlagsReader* reader) {
  ReaderAnswer answer;
  if (!reader) return answer;
  answer = {true, reader->MajorRuntimeVersion(), reader->MinorRuntimeVersion(), reader->ProcessorArchitecture(),
            reader->IsPureIL(), reader->Is32BitReq(), reader->Is32BitPref(), reader->IsSigned()};
  Check(answer.major >= 0 && answer.major <= 0xFFFF && answer.minor >= 0 && answer.minor <= 0xFFFF);
  Check(answer.architecture == paMSIL || answer.architecture == paX86 || answer.architecture == paAmd64);
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::string copy(reinterpret_cast<const char*>(data), size);

  // PE machine and ARM64X marker, from memory and from a stream.
  TMemorySource memory(bytes);
  const MachineAnswer fromMemory = AskMachine(memory);
  std::istringstream stream(copy);
  TStreamSource streamSource(stream);
  // The stream source must report the input's full length.
  Check(streamSource.Size() == size);
  Check(AskMachine(streamSource) == fromMemory);
  if (fromMemory.raised) {
    // A refused image may only give one of these two messages.
    Check(fromMemory.error == L"Invalid executable used" || fromMemory.error == L"Can't find PE header");
  } else {
    Check(fromMemory.flavour >= kPeFlavourNone && fromMemory.flavour <= kPeFlavourArm64X);
  }
  // The span overload must match the memory source, and may throw only where that source raised.
  int spanFlavour = -1;
  try {
    Check(ReadPEMachine(bytes, spanFlavour) == fromMemory.machine && spanFlavour == fromMemory.flavour);
  } catch (const NaloError&) {
    Check(fromMemory.raised);
  }
  // The marker search at a header offset of the input's choosing.
  if (size >= 4) {
    // The offset takes the first four bytes low byte first, with the last byte as bits 32 to 39,
    // so offsets beyond 4 GiB can be tried. For example, bytes 00 10 00 00 and a last byte 01 give
    // 0x100001000.
    const uint64_t h = uint64_t{data[0]} | (uint64_t{data[1]} << 8) | (uint64_t{data[2]} << 16) |
                       (uint64_t{data[3]} << 24) | (uint64_t{data[size - 1]} << 32);
    Check(HasArm64XMarker(memory, h) == HasArm64XMarker(streamSource, h));
  }

  // CLR header through the three forms that take bytes.
  const auto reader = TCorFlagsReader::ReadAssemblyMetaData(bytes);
  const ReaderAnswer fromBytes = Describe(reader.get());
  std::istringstream clrStream(copy);
  // The stream starts at its midpoint, yet must give the same answer as the span, so the reader
  // may not depend on the stream's current position.
  clrStream.seekg(static_cast<std::streamoff>(size / 2));
  Check(Describe(TCorFlagsReader::ReadAssemblyMetaData(&clrStream).get()) == fromBytes);
  TMemorySource clrMemory(bytes);
  Check(Describe(TCorFlagsReader::ReadAssemblyMetaData(clrMemory).get()) == fromBytes);
  const bool isAssembly = TAssemblyInfo::IsAssembly(reader.get());
  const TAssemblyTarget target = TAssemblyInfo::GetTarget(reader.get());
  Check(target <= atX86);
  Check(reader || (!isAssembly && target == atNone));

  // The whole decision as GetFilePlatform makes it, for a DLL and for a driver.
  auto open = [&bytes](TFileShare) -> std::unique_ptr<TByteSource> { return std::make_unique<TMemorySource>(bytes); };
  const TFilePlatform dllPlatform = FilePlatformOf(L"C:\\x\\lib.dll", L"C:\\x\\own.exe", open);
  const TFilePlatform sysPlatform = FilePlatformOf(L"C:\\x\\drv.sys", L"C:\\x\\own.exe", open);
  const TFilePlatform byMachine =
      fromMemory.raised ? fpNone : PlatformFromMachine(fromMemory.machine, fromMemory.flavour);
  // A driver's platform comes from the machine alone, and is fpNone when reading the machine
  // raised.
  Check(sysPlatform == byMachine);
  // A DLL that is an AnyCPU assembly, with or without the 32-bit preference, must report fpAnyCPU.
  // Any other DLL reports the machine's platform.
  const bool anyCpu = isAssembly && (target == atAnyCPU || target == atAnyCPUPref32);
  Check(dllPlatform == (anyCpu ? fpAnyCPU : byMachine));
  Check(static_cast<int>(dllPlatform) < kFilePlatformCount);
  // Only fpNone has an empty display name.
  Check(FilePlatformToStr(dllPlatform).empty() == (dllPlatform == fpNone));

  // Display names back and forth, for text of the input's making.
  const std::wstring text = Utf8ToWide(std::string_view(copy).substr(0, 64));
  TFilePlatform parsed = fpNone;
  // A parsed name must lie in fpAnyCPU..fpARM64X and print back as the input text, ignoring case.
  if (StrToFilePlatform(text, parsed)) {
    Check(parsed >= fpAnyCPU && parsed <= fpARM64X && SameText(FilePlatformToStr(parsed), text));
  }
  return 0;
}
