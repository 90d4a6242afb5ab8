#pragma once
// The maker's NuGet packages in the user's global package folder (".nuget\packages" below the
// user's profile). Runs on the calling thread; never raises.
#include <memory>
#include <string>
#include <vector>

#include "frameworks/nuget.h"
#include "scan_engine/file_scanner_win.h"

namespace nalo {

// Reads one package manifest (.nuspec) into package (Reset first; m_path from the fully expanded name).
void InitNuGetPackage(TNuGetPackage& package, const std::wstring& SpecificationFileName);
TNuGetPackage NuGetPackageFromSpecificationFile(const std::wstring& FileName);

class TNuGetPackages {
 public:
  TNuGetPackages(bool IsWOW64, bool IsWindowsXP);
  ~TNuGetPackages();

  // Appends the packages whose manifest file name starts with "nalo." (as the client
  // writes it, lower case), in the order of the search. True when the list holds a package.
  bool ScanSystem();

  const std::vector<TNuGetPackage>& Items() const { return items_; }

  // Tests: the folder taken for the user's documents (empty: the real one).
  void SetDocumentsFolder(std::wstring folder) { documents_ = std::move(folder); }

 private:
  std::unique_ptr<TCustomFileScanner> FScanner;
  std::vector<TNuGetPackage> items_;
  std::wstring documents_;
};

}  // namespace nalo
