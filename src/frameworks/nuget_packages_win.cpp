/*
 * Reads NuGet package manifests from disk. InitNuGetPackage expands the file name to a full path
 * and reads at most kMaxNuspecBytes, then passes the bytes to TNuGetPackage::Read. When the read
 * fails, it builds a record holding the folder and an error message instead. ScanSystem finds the
 * user's ".nuget\packages" folder next to the documents folder, searches it for ".nuspec" files,
 * and keeps only the names starting with "nalo.".
 */
#include "frameworks/nuget_packages_win.h"

#include <windows.h>

#include "core/file_bytes.h"
#include "platform/environment.h"

namespace nalo {

void InitNuGetPackage(TNuGetPackage& package, const std::wstring& SpecificationFileName) {
  wchar_t full[MAX_PATH * 4];
  wchar_t* namePart = nullptr;
  // When the buffer is too small, GetFullPathNameW returns the size it needs. That case and
  // failure both fall back to the name as given.
  const DWORD length =
      ::GetFullPathNameW(SpecificationFileName.c_str(), static_cast<DWORD>(std::size(full)), full, &namePart);
  std::wstring expanded =
      length > 0 && length < std::size(full) ? std::wstring(full, length) : SpecificationFileName;
  const size_t slash = expanded.find_last_of(L"\\/");
  // The folder keeps its trailing separator, as m_path requires.
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : expanded.substr(0, slash + 1);
  std::string bytes;
  const TFileRead read = ReadWholeFile(expanded, kMaxNuspecBytes, bytes);
  // A failed read still yields a record, with m_path and a message. Its empty name keeps it
  // invalid.
  if (!read) {
    package.Reset();
    package.m_path = folder;
    package.m_error = read.failure == TReadFailure::kTooLarge ? L"The package manifest is too large."
                                                             : L"The package manifest cannot be read.";
    package.Check(!folder.empty() && FolderExists(folder));
    return;
  }
  package.Read(folder, bytes, !folder.empty() && FolderExists(folder));
}

TNuGetPackage NuGetPackageFromSpecificationFile(const std::wstring& FileName) {
  TNuGetPackage package;
  InitNuGetPackage(package, FileName);
  return package;
}

TNuGetPackages::TNuGetPackages(bool IsWOW64, bool IsWindowsXP)
    : FScanner(std::make_unique<TCustomFileScanner>(nullptr, IsWOW64, IsWindowsXP)) {}

TNuGetPackages::~TNuGetPackages() = default;

// items_ is not cleared, so each call appends the packages found again.
bool TNuGetPackages::ScanSystem() {
  const std::wstring documents = documents_.empty() ? GetDocumentsDir() : documents_;
  if (!documents.empty()) {
    // The profile is taken as the parent of the documents folder.
    const std::wstring root = IncludeTrailingDelimiter(documents) + L"..\\.nuget\\packages\\";
    std::vector<std::wstring> files;
    FScanner->ScanDirectories(root, std::vector<std::wstring>{L".nuspec"}, &files);
    for (const std::wstring& file : files) {
      const size_t slash = file.find_last_of(L"\\/");
      const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
      // rfind at position 0 is a prefix test and is case-sensitive, so "Nalo.X.nuspec" is skipped.
      if (name.rfind(L"nalo.", 0) != 0) continue;
      items_.push_back(NuGetPackageFromSpecificationFile(file));
    }
  }
  return !items_.empty();
}

}  // namespace nalo
