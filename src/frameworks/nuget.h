#pragma once
// The maker's NuGet packages as the NuGet client unpacks them: one record per package
// manifest (".nuspec" file). Portable; the search of the package folder is in
// nuget_packages_win.cpp.
#include <string>
#include <string_view>

#include "versions/version.h"

namespace nalo {

// Package manifests are a few kilobytes; a larger one is not read.
inline constexpr uint64_t kMaxNuspecBytes = 16ull << 20;

struct TNuGetPackage {
  std::wstring m_name;
  std::wstring m_path;  // folder of the .nuspec file, with trailing separator
  std::wstring m_owners;
  TFileVersion m_version;
  bool m_valid = false;
  std::wstring m_error;

  void Reset();
  // m_valid: id and owners present, the folder exists, the version valid.
  void Check(bool folderExists);
  // Reads package/metadata/{id,version,owners} of the manifest's bytes; the folder is
  // the one the file lies in. A document that does not parse leaves its message in m_error.
  void Read(const std::wstring& folder, std::string_view bytes, bool folderExists);
  // "Version: " with the four-part version, or "Version: N/A".
  std::wstring NuGetVersionText() const;
};

}  // namespace nalo
