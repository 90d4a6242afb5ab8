#pragma once
// Installed .NET SDKs and runtimes as their installers leave them below the "dotnet" folders:
// the records, and the readers of the files they are found through (".version" files,
// runtime configuration files, SWID tags). Portable; the folder walk is in
// dotnet_installations_win.cpp.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nalo {

enum TDotNetPlatform { dnpNone, dnpX86, dnpX64 };
enum TDotNetType { dntNone, dntSDK, dntRuntime };

class TDotNet {
 public:
  const std::wstring& Version() const { return FVersion; }
  // "Version: %s".
  std::wstring VersionText() const { return L"Version: " + FVersion; }

 protected:
  std::wstring FVersion;
};

class TDotNetSdkLocation : public TDotNet {
 public:
  TDotNetSdkLocation(std::wstring version, std::wstring path) : Path(std::move(path)) { FVersion = std::move(version); }
  std::wstring Path;
};

class TDotNetSdkLocations {
 public:
  // The location of that version gets path (a new one is appended when there is none).
  void AddOrSet(const std::wstring& Version, const std::wstring& Path);
  // The location whose version equals Version exactly; none when there is no such location.
  const TDotNetSdkLocation* TryGet(std::wstring_view Version) const;
  size_t Count() const { return items_.size(); }

 private:
  std::vector<std::unique_ptr<TDotNetSdkLocation>> items_;
};

class TDotNetRuntimeLocation : public TDotNet {
 public:
  TDotNetRuntimeLocation() = default;
  explicit TDotNetRuntimeLocation(std::wstring version) { FVersion = std::move(version); }
  const std::vector<std::wstring>& Paths() const { return FPath; }
  // Adds a folder unless it is empty or held already.
  void AddPath(const std::wstring& Path);

 protected:
  std::vector<std::wstring> FPath;
};

class TDotNetRuntimeLocations {
 public:
  // The location of that version gets Path added to its folders.
  void AddOrSet(const std::wstring& Version, const std::wstring& Path);
  const TDotNetRuntimeLocation* TryGet(std::wstring_view Version) const;
  size_t Count() const { return items_.size(); }

 private:
  std::vector<std::unique_ptr<TDotNetRuntimeLocation>> items_;
};

// One installed product as its SWID tag names it, with the folders found for it.
class TDotNetInstallation : public TDotNetRuntimeLocation {
 public:
  TDotNetInstallation(std::wstring NewName, std::wstring NewVersion, TDotNetPlatform NewPlatform);

  const std::wstring& Name() const { return FName; }
  // The name as the system information shows it: "Microsoft " before a leading ".",
  // " - " as " ", " (" as " - ", no ")".
  std::wstring DisplayName() const;
  TDotNetPlatform Platform_() const { return FPlatform; }
  TDotNetType Type_() const { return FType; }
  bool TypeSDK() const { return FType == dntSDK; }
  bool TypeRuntime() const { return FType == dntRuntime; }
  // The version is a valid four-part (or shorter) number.
  bool IsValid() const { return FValid; }

 private:
  std::wstring FName;
  TDotNetPlatform FPlatform;
  TDotNetType FType;
  bool FValid;
};

// Ascending by version; equal versions keep their order.
void SortByVersion(std::vector<std::unique_ptr<TDotNetInstallation>>& installations);

// The three-part version of a ".version" file: its third part when split at every CR and at
// every LF; none when it has fewer parts or the part is no version.
std::optional<std::wstring> ReadDotNetVersionText(std::string_view bytes);
// runtimeOptions.framework.version of a runtime configuration file as a three-part version;
// none for malformed JSON, a missing member or no version.
std::optional<std::wstring> ReadRuntimeConfigVersion(std::string_view bytes);
// name and version of the top-level SoftwareIdentity element; false when the XML is
// malformed or either is missing.
bool ReadSwidTag(std::string_view bytes, std::wstring& name, std::wstring& version);
// The name of a .NET Framework found under the setup key keyName ("v4", "v3.5", ...): by its
// release number from 4.5 on, else "Microsoft .NET Framework " and the key name without its "v".
std::wstring DotNetFrameworkName(int release, std::wstring_view keyName);

// The first three-part number in text ("8.0.4" in "Microsoft .NET Runtime - 8.0.4 (x64)").
std::wstring FirstThreePartVersion(std::wstring_view text);

}  // namespace nalo
