/*
 * Reads the CLR header of a PE image through any TByteSource and classifies the image.
 * ReadAssemblyMetaData follows the DOS header to the PE signature and reads the optional-header
 * magic and data directory 14. It translates that directory's RVA through the section table with
 * ResolveRva and passes the runtime version and flags to the constructor, which derives the
 * architecture. The buffer and stream forms only wrap their input in a source; TAssemblyInfo maps
 * a reader's architecture and 32-bit flags to a target.
 */
#include "fileinfo/assembly_info.h"

#include <vector>

#include "core/error.h"

namespace nalo {

namespace {

constexpr uint64_t kPeOffsetField = 60;
constexpr uint64_t kDefaultPeOffset = 128;
constexpr uint32_t kPeSignature = 0x4550;
constexpr uint64_t kSectionEntryBytes = 40;

// File offset of an RVA: the first section that holds it. Sums in 64 bits, so neither a section
// reaching past 4 GiB nor a raw-data pointer near 4 GiB can wrap around into the file.
bool ResolveRva(const std::vector<TSection>& sections, uint32_t rva, uint64_t& offset) {
  for (const TSection& s : sections) {
    // Example: a section at 0x2000 with 0x1000 bytes holds RVA 0x2345, which maps to Pointer +
    // 0x345.
    if (s.VirtualAddress <= rva && uint64_t{rva} < uint64_t{s.VirtualAddress} + s.VirtualSize) {
      offset = uint64_t{rva} - s.VirtualAddress + s.Pointer;
      return true;
    }
  }
  return false;
}

}  // namespace

TCorFlagsReader::TCorFlagsReader(int majorRuntimeVersion, int minorRuntimeVersion, uint32_t corFlags,
                                 uint16_t peFormat)
    : majorRuntimeVersion_(majorRuntimeVersion),
      minorRuntimeVersion_(minorRuntimeVersion),
      isPureIL_((corFlags & kCorFlagsILOnly) != 0),
      is32BitReq_((corFlags & kCorFlags32BitRequired) != 0),
      is32BitPref_((corFlags & kCorFlags32BitPreferred) != 0),
      isSigned_((corFlags & kCorFlagsStrongNameSigned) != 0) {
  if (peFormat == kPeFormat32Plus) {
    processorArchitecture_ = paAmd64;
  } else {
    // For PE32, only IL-only code without the 32-bit-required flag counts as MSIL; everything else
    // is x86. PE32+ is always Amd64 here, whatever the flags.
    processorArchitecture_ = isPureIL_ && !is32BitReq_ ? paMSIL : paX86;
  }
}

std::unique_ptr<TCorFlagsReader> TCorFlagsReader::ReadAssemblyMetaData(TByteSource& source) {
  const uint64_t size = source.Size();
  // The PE offset field occupies bytes 60 to 63, so it needs at least 64 bytes.
  if (size <= 63) return nullptr;

  uint32_t peOffsetField = 0;
  if (!source.ReadU32(kPeOffsetField, peOffsetField)) return nullptr;
  const uint64_t pe = peOffsetField == 0 ? kDefaultPeOffset : peOffsetField;
  // Room for signature, file header, optional header and data directories.
  if (pe + 256 > size) return nullptr;

  uint32_t signature = 0;
  if (!source.ReadU32(pe, signature) || signature != kPeSignature) return nullptr;
  uint16_t numberOfSections = 0;
  uint16_t optionalHeaderBytes = 0;
  uint16_t magic = 0;
  if (!source.ReadU16(pe + 6, numberOfSections) || !source.ReadU16(pe + 20, optionalHeaderBytes) ||
      !source.ReadU16(pe + 24, magic)) {
    return nullptr;
  }
  if (magic != kPeFormat32 && magic != kPeFormat32Plus) return nullptr;

  // Data directory 14 (CLR header) at a fixed place for each format.
  uint32_t clrRva = 0;
  // The offset is 24 + 96 + 14 * 8 = 232 for PE32 and 24 + 112 + 14 * 8 = 248 for PE32+. The
  // earlier pe + 256 check keeps this read in range.
  if (!source.ReadU32(pe + (magic == kPeFormat32 ? 232 : 248), clrRva)) return nullptr;
  // Without a CLR header the reader has zero version and flags, and the constructor still gives it
  // x86 or Amd64 from the magic.
  if (clrRva == 0) return std::make_unique<TCorFlagsReader>(0, 0, 0, magic);

  // The whole section table must be there, at most 65535 entries of 40 bytes.
  const uint64_t tableOffset = pe + 24 + optionalHeaderBytes;
  const uint64_t tableBytes = uint64_t{numberOfSections} * kSectionEntryBytes;
  // The comparison uses the remaining size so the sum cannot overflow; at most 65535 * 40 bytes
  // are allocated.
  if (tableOffset > size || tableBytes > size - tableOffset) return nullptr;
  std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
  if (!source.ReadAt(tableOffset, table.data(), table.size())) return nullptr;
  std::vector<TSection> sections(numberOfSections);
  // Section fields are read from the copied table through a memory source, so each read stays
  // bounds-checked.
  TMemorySource entries(table);
  for (uint64_t i = 0; i < numberOfSections; ++i) {
    TSection& s = sections[static_cast<size_t>(i)];
    const uint64_t at = i * kSectionEntryBytes;
    if (!entries.ReadU32(at + 8, s.VirtualSize) || !entries.ReadU32(at + 12, s.VirtualAddress) ||
        !entries.ReadU32(at + 20, s.Pointer)) {
      return nullptr;
    }
  }

  uint64_t clrOffset = 0;
  if (!ResolveRva(sections, clrRva, clrOffset)) return nullptr;
  uint16_t major = 0;
  uint16_t minor = 0;
  uint32_t metadataRva = 0;
  uint32_t metadataBytes = 0;
  uint32_t flags = 0;
  // Any of these fields that lies past the end of the source yields nullptr.
  if (!source.ReadU16(clrOffset + 4, major) || !source.ReadU16(clrOffset + 6, minor) ||
      !source.ReadU32(clrOffset + 8, metadataRva) || !source.ReadU32(clrOffset + 12, metadataBytes) ||
      !source.ReadU32(clrOffset + 16, flags)) {
    return nullptr;
  }
  return std::make_unique<TCorFlagsReader>(major, minor, flags, magic);
}

std::unique_ptr<TCorFlagsReader> TCorFlagsReader::ReadAssemblyMetaData(std::span<const uint8_t> assemblyAsByteArray) {
  TMemorySource source(assemblyAsByteArray);
  return ReadAssemblyMetaData(source);
}

std::unique_ptr<TCorFlagsReader> TCorFlagsReader::ReadAssemblyMetaData(std::istream* stream) {
  if (stream == nullptr) throw NaloError(L"Stream");
  TStreamSource source(*stream);
  return ReadAssemblyMetaData(source);
}

bool TAssemblyInfo::IsAssembly(const TCorFlagsReader* reader) {
  return reader != nullptr && (reader->ProcessorArchitecture() == paMSIL || reader->IsPureIL());
}

TAssemblyTarget TAssemblyInfo::GetTarget(const TCorFlagsReader* reader) {
  if (reader == nullptr) return atNone;
  const bool req = reader->Is32BitReq();
  const bool pref = reader->Is32BitPref();
  switch (reader->ProcessorArchitecture()) {
    case paMSIL:
      if (!pref && !req) return atAnyCPU;
      break;
    case paX86:
      // On x86 the preferred bit wins: with both bits set the result is atAnyCPUPref32.
      if (pref) return atAnyCPUPref32;
      if (req) return atX86;
      break;
    case paAmd64:
      if (!pref && !req) return atX64;
      break;
    default:
      break;
  }
  // MSIL or Amd64 with either 32-bit bit set also ends here.
  return atNone;
}

}  // namespace nalo
