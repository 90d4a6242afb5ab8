// Windows Installer queries against packages installed into the test prefix, and a Msi.dll that
// is missing or lacks entry points.
#include "platform/msi_helper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/text.h"
#include "platform/system_library.h"
#include "support/product_packages_win.h"

namespace nalo {
namespace {

using test::kAlpha421;
using test::kAlpha430;
using test::kAlphaUpgradeCode;

// Installed once for the whole program: msiexec takes seconds per package.
class MsiHelperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { products_ = new test::InstalledProducts({kAlpha421, kAlpha430}); }
  static void TearDownTestSuite() {
    delete products_;
    products_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(products_->ok()) << "msiexec could not install the test packages"; }
  void TearDown() override { SetMsiModuleSource(nullptr); }

  static test::InstalledProducts* products_;
};
test::InstalledProducts* MsiHelperTest::products_ = nullptr;

TEST_F(MsiHelperTest, LoaderFindsBothEntryPointsOfTheSystemLibrary) {
  TMsiLoader loader;
  EXPECT_TRUE(loader.Loaded());
  EXPECT_NE(loader.MsiEnumRelatedProducts(), nullptr);
  EXPECT_NE(loader.MsiGetProductInfo(), nullptr);
  loader.Destory();
  EXPECT_FALSE(loader.Loaded());
  EXPECT_EQ(loader.MsiGetProductInfo(), nullptr);
}

TEST_F(MsiHelperTest, PropertiesOfTheFirstRelatedProduct) {
  // Both versions share the upgrade code; the query answers for one of them, consistently.
  const std::wstring location = GetMsiProductProperty(kAlphaUpgradeCode, L"InstallLocation");
  const std::wstring version = GetMsiProductProperty(kAlphaUpgradeCode, L"VersionString");
  ASSERT_TRUE(version == L"4.2.1" || version == L"4.3.0") << WideToUtf8(version);
  const test::ProductPackage& answered = version == L"4.2.1" ? kAlpha421 : kAlpha430;
  EXPECT_TRUE(SameText(location, test::InstalledFolder(answered))) << WideToUtf8(location);
  EXPECT_EQ(GetMsiProductProperty(kAlphaUpgradeCode, L"Language"), L"1031");
  const std::wstring date = GetMsiProductProperty(kAlphaUpgradeCode, L"InstallDate");
  EXPECT_EQ(date.size(), 8u) << WideToUtf8(date);
  EXPECT_EQ(GetMsiProductProperty(kAlphaUpgradeCode, L"ProductName"), L"Nalo Test Alpha");
}

TEST_F(MsiHelperTest, UnknownOrMalformedQueriesAnswerEmpty) {
  const wchar_t* const codes[] = {
      L"{00000000-0000-0000-0000-000000000000}",  // no product has it
      L"not a guid",
      L"{4E7A1C52-9B3D-4F60-8C21-7D5E0A9B3F10",  // closing brace missing
      L"",
  };
  for (const wchar_t* code : codes) {
    EXPECT_EQ(GetMsiProductProperty(code, L"InstallLocation"), L"") << WideToUtf8(code);
  }
  EXPECT_EQ(GetMsiProductProperty(kAlphaUpgradeCode, L"NoSuchProperty"), L"");
  EXPECT_EQ(GetMsiProductProperty(kAlphaUpgradeCode, L""), L"");
}

HMODULE NoLibrary() { return nullptr; }
// A system library with neither entry point.
HMODULE VersionLibrary() { return LoadSystemLibrary(L"version.dll"); }
// A library with MsiEnumRelatedProductsW only (built beside the packages).
HMODULE PartialLibrary() {
  const std::wstring path = test::ProductPackageDir() + L"msi_partial.dll";
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

TEST_F(MsiHelperTest, MissingLibraryOrEntryPointsAnswerEmpty) {
  {
    UniqueModule probe(PartialLibrary());
    ASSERT_TRUE(probe) << "the partial library was not built";
  }
  for (TMsiModuleSource source : {&NoLibrary, &VersionLibrary, &PartialLibrary}) {
    SetMsiModuleSource(source);
    TMsiLoader loader;
    EXPECT_FALSE(loader.Loaded());
    EXPECT_EQ(GetMsiProductProperty(kAlphaUpgradeCode, L"InstallLocation"), L"");
  }
  SetMsiModuleSource(nullptr);
  EXPECT_NE(GetMsiProductProperty(kAlphaUpgradeCode, L"InstallLocation"), L"");
}

TEST_F(MsiHelperTest, EveryQueryFreesTheLibraryAgain) {
  // A module loaded by nobody else goes away with the loader: the partial stand-in shows it.
  SetMsiModuleSource(&PartialLibrary);
  const std::wstring path = test::ProductPackageDir() + L"msi_partial.dll";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetMsiProductProperty(kAlphaUpgradeCode, L"VersionString"), L"");
    EXPECT_EQ(::GetModuleHandleW(path.c_str()), nullptr);
  }
}

TEST_F(MsiHelperTest, PinKeepsTheLibraryMappedBetweenQueries) {
  SetMsiModuleSource(&PartialLibrary);
  const std::wstring path = test::ProductPackageDir() + L"msi_partial.dll";
  {
    const TMsiLibraryPin pin;
    ASSERT_TRUE(pin.Pinned());
    EXPECT_EQ(GetMsiProductProperty(kAlphaUpgradeCode, L"VersionString"), L"");
    EXPECT_NE(::GetModuleHandleW(path.c_str()), nullptr);
  }
  EXPECT_EQ(::GetModuleHandleW(path.c_str()), nullptr);
  SetMsiModuleSource(&NoLibrary);
  EXPECT_FALSE(TMsiLibraryPin().Pinned());
}

}  // namespace
}  // namespace nalo
