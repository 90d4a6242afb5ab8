/*
 * Judges file, driver and product results against the loaded definition and turns the verdict into
 * display text. Each Get*Status looks up the result's definition entry, parses the found version
 * and compares it with the entry's latest, returning one of the kStatus codes. StatusText maps
 * such a code to text for the result's kind. Files also go through a folder check for the maker's
 * libraries, which ties SysWOW64 and System32 to platforms per OS platform.
 */
#include "analysis/summary_status.h"

#include <algorithm>

namespace nalo {

namespace {

bool EndsWithAscii(std::wstring_view text, std::wstring_view ending) {
  return text.size() >= ending.size() && SameTextAscii(text.substr(text.size() - ending.size()), ending);
}

bool IsAnyOf(TFilePlatform platform, std::initializer_list<TFilePlatform> accepted) {
  return std::find(accepted.begin(), accepted.end(), platform) != accepted.end();
}

TFilePlatform PlatformOfText(const std::wstring& text) {
  TFilePlatform platform = fpNone;
  // A text StrToFilePlatform does not recognise gives fpNone, which FindDefinitionFile treats as
  // no platform.
  return StrToFilePlatform(text, platform) ? platform : fpNone;
}

bool IsLoaded(const TDefinitionData* definition) { return definition && definition->Loaded; }

int CompareParsed(const std::wstring& foundText, const TVersion& latest) {
  TVersion found;
  // An unparsable found version gives -2; otherwise the code is CompareVersions' result.
  if (!StrToVersion(foundText, found, -1)) return kStatusInvalidVersion;
  return CompareVersions(found, latest);
}

}  // namespace

bool IsMakerLibraryFile(std::wstring_view fileName) {
  return std::any_of(kMakerLibraryFiles.begin(), kMakerLibraryFiles.end(),
                     [fileName](std::wstring_view name) { return SameTextAscii(name, fileName); });
}

bool PassesPlatformFolderCheck(std::wstring_view fileName, std::wstring_view path, TFilePlatform platform,
                               TOSPlatform osPlatform) {
  if (!IsMakerLibraryFile(fileName)) return true;
  std::wstring_view folder = path;
  // One trailing delimiter is dropped so that "C:\Windows\SysWOW64\" ends with "Windows\SysWOW64".
  if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.remove_suffix(1);
  const bool inWow64Folder = EndsWithAscii(folder, L"Windows\\SysWOW64");
  const bool inSystemFolder = EndsWithAscii(folder, L"Windows\\System32");
  // On a 64-bit x86 system, a file of fpX64 fails in SysWOW64 but passes in System32. On 32-bit
  // systems only System32 is checked.
  switch (osPlatform) {
    case op64Bit:
      if (inWow64Folder) return platform == fpX86;
      if (inSystemFolder) return platform == fpX64;
      return true;
    case op64BitARM:
      if (inWow64Folder) return IsAnyOf(platform, {fpX86, fpARM});
      if (inSystemFolder) return IsAnyOf(platform, {fpARM64, fpARM64Compatible, fpARM64X});
      return true;
    case op32Bit:
    case op32BitARM:
      if (inSystemFolder) return platform == fpX86;
      return true;
    default:
      return true;
  }
}

const TFile* FindDefinitionFile(const TDefinitionData& definition, const TFileSummary& file) {
  const TFile* entry = nullptr;
  const TFilePlatform platform = PlatformOfText(file.TargetPlatform());
  if (platform != fpNone) {
    if (const TPlatform* defPlatform = definition.Platforms().Find(platform)) {
      // A platform unknown to the definition, or no entry for it, falls back to the lookup by name
      // alone below.
      entry = definition.Files().Find(file.FileName(), defPlatform->ID);
    }
  }
  if (!entry) entry = definition.Files().Find(file.FileName());
  return entry;
}

int GetFileStatus(const TDefinitionData* definition, const TFileSummary& file, TOSPlatform osPlatform) {
  if (!IsLoaded(definition)) return kStatusIdentical;
  const TFile* entry = FindDefinitionFile(*definition, file);
  if (!entry) return kStatusIdentical;
  TVersion found;
  if (!StrToVersion(file.GetVersion(false), found, -1)) {
    // An unparsable found version counts as invalid only when the entry uses versions; otherwise
    // there is no verdict.
    return entry->VersionUsed() ? kStatusInvalidVersion : kStatusIdentical;
  }
  // The latest version depends on the found main version, so it can only be looked up after
  // parsing.
  const TVersion latest = entry->GetVersionOf(found.nMain);
  if (!IsValidVersion(found)) return kStatusInvalidVersion;
  if (!IsValidVersion(latest)) return kStatusLatestUnknown;
  // Checked only after both versions are valid, so a misplaced library with an invalid version
  // reports -2, not -4.
  if (!PassesPlatformFolderCheck(file.FileName(), file.Path(), PlatformOfText(file.TargetPlatform()), osPlatform)) {
    return kStatusPlatformMismatch;
  }
  return CompareVersions(found, latest);
}

int GetDriverStatus(const TDefinitionData* definition, const TDriverSummary& driver) {
  if (!IsLoaded(definition)) return kStatusIdentical;
  const TDriver* entry = definition->Drivers().Find(ExtractFileNamePart(driver.SysName()));
  // Unlike files and products, a driver missing from the definition gets -3, which StatusText
  // shows as its SysName.
  if (!entry) return kStatusLatestUnknown;
  return CompareParsed(driver.GetVersion(false), entry->Version());
}

int GetProductStatus(const TDefinitionData* definition, const TProductSummary& product) {
  if (!IsLoaded(definition)) return kStatusIdentical;
  const TProduct* entry = definition->Products().FindProduct(product.Name());
  if (!entry) return kStatusIdentical;
  return CompareParsed(product.GetProductVersion(false, true), entry->Version());
}

std::wstring StatusText(int code, const TSummaryData& result) {
  const TSummaryType type = result.Type();
  if (type != sumFile && type != sumDriver && type != sumProduct) return {};
  switch (code) {
    case kStatusInvalidVersion: return L"The current version is invalid or unknown";
    case kStatusLatestUnknown:
      if (type == sumFile) return L"The latest version is unknown";
      if (type == sumDriver) return static_cast<const TDriverSummary&>(result).SysName();
      return {};
    case kStatusPlatformMismatch: return type == sumFile ? L"The platform does not match" : std::wstring();
    case kStatusOutdated: return L"The current version is outdated";
    case kStatusIdentical: return L"The current and latest versions are identical";
    case kStatusNewer: return L"The current version is newer than the latest version";
    default: return {};
  }
}

}  // namespace nalo
