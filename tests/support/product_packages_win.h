#pragma once
// The Windows Installer packages the test build makes (tests/scanners/fixtures), installed into
// the test prefix with msiexec and removed again.
#include <string>
#include <vector>

namespace nalo::test {

struct ProductPackage {
  const wchar_t* file;         // package file in product_packages\ beside the test program
  const wchar_t* productCode;  // for msiexec /x
  const wchar_t* folder;       // install folder below the 32-bit Program Files folder
};

inline constexpr wchar_t kAlphaName[] = L"Nalo Test Alpha";
inline constexpr wchar_t kAlphaUpgradeCode[] = L"{4E7A1C52-9B3D-4F60-8C21-7D5E0A9B3F10}";
inline constexpr ProductPackage kAlpha421{L"nw_alpha_421.msi", L"{3C1F0A62-5B7E-4D21-9A40-6E2B8C0D4A11}",
                                          L"Nalo Test Alpha 4.2"};
inline constexpr ProductPackage kAlpha430{L"nw_alpha_430.msi", L"{3C1F0A62-5B7E-4D21-9A40-6E2B8C0D4B11}",
                                          L"Nalo Test Alpha 4.3"};
inline constexpr wchar_t kBetaName[] = L"Nalo Test Beta";
inline constexpr ProductPackage kBeta200{L"nw_beta_200.msi", L"{3C1F0A62-5B7E-4D21-9A40-6E2B8C0D4C11}",
                                         L"Nalo Test Beta"};

// product_packages\ beside the test program, with a trailing delimiter.
std::wstring ProductPackageDir();
// The install folder of a package with a trailing delimiter ("...\Program Files (x86)\Alpha\").
std::wstring InstalledFolder(const ProductPackage& package);

// msiexec /i (or /x) without any window; true when msiexec ended with 0.
bool InstallPackage(const ProductPackage& package);
bool RemovePackage(const ProductPackage& package);

// Installs the packages in order when created and removes them, the last first, when it goes
// (also those a test removed already: msiexec then just fails). ok() tells whether all went in.
class InstalledProducts {
 public:
  explicit InstalledProducts(std::vector<ProductPackage> packages);
  ~InstalledProducts();
  InstalledProducts(const InstalledProducts&) = delete;
  InstalledProducts& operator=(const InstalledProducts&) = delete;
  bool ok() const { return ok_; }

 private:
  std::vector<ProductPackage> packages_;
  bool ok_ = true;
};

}  // namespace nalo::test
