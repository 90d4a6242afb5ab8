/*
 * Finds the .NET SDKs and runtimes below the "dotnet" folders of Program Files. ScanSystem clears
 * the list and hands each Program Files folder to ScanDotNetBase. ScanDotNetBase first fills two
 * version-to-folder tables, one for SDKs and one for runtimes, from the ".version" and runtime
 * configuration files. It then reads the SWID tags. Each tag becomes a TDotNetInstallation, which
 * gets the folders whose version equals the first three-part number in its name. The tables must
 * be filled before ReadSwidTags runs, because that is the only place folders are attached.
 */
#include "frameworks/dotnet_installations_win.h"

#include <windows.h>

#include "core/file_bytes.h"
#include "platform/environment.h"

namespace nalo {

namespace {

// GetEnvironmentVariableW returns 0 for a missing variable. When the buffer is too small it
// returns the size it needs, so a value that does not fit comes back empty instead of cut short.
std::wstring EnvironmentText(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = ::GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
  if (length == 0 || length >= std::size(buffer)) return {};
  return std::wstring(buffer, length);
}

// A name with no separator gives an empty folder, and AddFolders passes over an empty folder.
std::wstring FolderOf(const std::wstring& file) {
  const size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

std::wstring NameOf(const std::wstring& file) {
  const size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? file : file.substr(slash + 1);
}

// Files over kMaxDotNetFileBytes (1 MiB) and files that cannot be read give false. ReadWholeFile
// then leaves bytes as they were.
bool ReadSmallFile(const std::wstring& file, std::string& bytes) {
  return static_cast<bool>(ReadWholeFile(file, kMaxDotNetFileBytes, bytes));
}

// Each readable file adds its folder to locations under the version read from it.
template <typename Locations, typename Reader>
void AddFolders(const std::vector<std::wstring>& files, Reader read, Locations& locations) {
  // The buffer is reused for every file. It only ever holds the last file that was read
  // successfully.
  std::string bytes;
  for (const std::wstring& file : files) {
    if (!ReadSmallFile(file, bytes)) continue;
    const std::optional<std::wstring> version = read(bytes);
    const std::wstring folder = FolderOf(file);
    // A file counts only when a version was read and its folder still exists.
    if (version && !folder.empty() && FolderExists(folder)) locations.AddOrSet(*version, folder);
  }
}

}  // namespace

TDotNetInstallations::TDotNetInstallations(bool IsWOW64, bool IsWindowsXP)
    : FIsWin64(IsWOW64), FScanner(std::make_unique<TCustomFileScanner>(nullptr, IsWOW64, IsWindowsXP)) {}

TDotNetInstallations::~TDotNetInstallations() = default;

// Clearing first keeps repeated scans from piling up duplicates.
bool TDotNetInstallations::ScanSystem() {
  items_.clear();
  const std::wstring base32 =
      !base32_.empty() ? base32_ : EnvironmentText(FIsWin64 ? L"ProgramFiles(x86)" : L"ProgramFiles");
  if (!base32.empty()) ScanDotNetBase(base32, dnpX86);
  // FIsWin64 comes from IsWOW64, so a 32-bit system scans only the one Program Files folder, as
  // dnpX86.
  if (FIsWin64) {
    const std::wstring base64 = !base64_.empty() ? base64_ : EnvironmentText(L"ProgramW6432");
    if (!base64.empty()) ScanDotNetBase(base64, dnpX64);
  }
  SortByVersion(items_);
  return !items_.empty();
}

// The tables are local to each base. A tag below Program Files (x86) can therefore only receive
// folders from below that same base.
void TDotNetInstallations::ScanDotNetBase(const std::wstring& base, TDotNetPlatform platform) {
  TDotNetSdkLocations sdks;
  TDotNetRuntimeLocations runtimes;
  const std::wstring root = IncludeTrailingDelimiter(base);
  ScanSdkLocations(root, sdks);
  ScanRuntimeLocations(root, runtimes);
  ReadSwidTags(root, platform, sdks, runtimes);
}

void TDotNetInstallations::ScanSdkLocations(const std::wstring& base, TDotNetSdkLocations& sdks) {
  std::vector<std::wstring> files;
  FScanner->ScanDirectories(base + L"dotnet\\sdk\\", L".version", &files);
  AddFolders(files, ReadDotNetVersionText, sdks);
}

void TDotNetInstallations::ScanRuntimeLocations(const std::wstring& base, TDotNetRuntimeLocations& runtimes) {
  const std::wstring shared = base + L"dotnet\\shared\\";
  std::vector<std::wstring> files;
  FScanner->ScanDirectories(shared, L".version", &files);
  AddFolders(files, ReadDotNetVersionText, runtimes);
  files.clear();
  // This search finds every ".json" file. The erase_if below keeps only names containing
  // ".runtimeconfig.json", compared case-sensitively.
  FScanner->ScanDirectories(shared, std::vector<std::wstring>{L".json"}, &files);
  std::erase_if(files, [](const std::wstring& file) {
    return NameOf(file).find(L".runtimeconfig.json") == std::wstring::npos;
  });
  // A runtime folder can be added twice, once from its ".version" file and once from its
  // configuration file, both under the same version.
  AddFolders(files, ReadRuntimeConfigVersion, runtimes);
}

void TDotNetInstallations::ReadSwidTags(const std::wstring& base, TDotNetPlatform platform,
                                        const TDotNetSdkLocations& sdks, const TDotNetRuntimeLocations& runtimes) {
  std::vector<std::wstring> files;
  FScanner->ScanDirectories(base + L"dotnet\\swidtag\\", std::vector<std::wstring>{L".swidtag"}, &files);
  std::string bytes;
  std::wstring name;
  std::wstring version;
  for (const std::wstring& file : files) {
    // Unreadable files and tags without a name or version are skipped without a record.
    if (!ReadSmallFile(file, bytes) || !ReadSwidTag(bytes, name, version)) continue;
    auto installation = std::make_unique<TDotNetInstallation>(name, version, platform);
    // Tags whose version is not a valid number of up to four parts are dropped.
    if (!installation->IsValid()) continue;
    // Matching goes by the number in the name, not the tag's version. For example, a name with
    // "8.0.100" looks up the SDK location "8.0.100" exactly.
    const std::wstring match = FirstThreePartVersion(installation->Name());
    if (installation->TypeSDK()) {
      if (const TDotNetSdkLocation* sdk = sdks.TryGet(match)) installation->AddPath(sdk->Path);
    } else if (installation->TypeRuntime()) {
      if (const TDotNetRuntimeLocation* runtime = runtimes.TryGet(match)) {
        for (const std::wstring& path : runtime->Paths()) installation->AddPath(path);
      }
    }
    // The installation is kept even when no folder matched, so Paths() may be empty.
    items_.push_back(std::move(installation));
  }
}

}  // namespace nalo
