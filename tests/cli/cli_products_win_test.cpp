// analyze --features products over Windows Installer packages installed into the test prefix,
// then show and diff of what it wrote, judged against a definition naming the products.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cli/cli_child_win.h"
#include "cli/cli_test_util.h"
#include "core/text.h"
#include "support/product_packages_win.h"
#include "support/registry_scratch_win.h"
#include "support/scratch_dir.h"

namespace nalo {
namespace {

using test::ChildRun;
using test::kAlpha421;
using test::kAlpha430;
using test::kBeta200;

// Wraps the text in double quotes so that a path with spaces stays one argument on the child's
// command line. Quotes inside the text are not escaped.
std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// Alpha's latest is 4.3.0 (4.2.1 installed: outdated), Beta's 2.0.0 (identical), Delta's 8.0
// (its uninstall key says 9.0: newer); Gamma is installed nowhere.
std::string DefinitionText(const std::wstring& deltaKey) {
  // Alpha is found through its upgrade code, Beta through its product code's key, and Delta
  // through the scratch key. Gamma's key does not exist. Each key is read for its InstallLocation
  // value.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<NaloZerArez FormatVersion=\"1\" FileVersion=\"1.0.0.1\" FileDate=\"2026-11-20T09:30:00Z\">\n"
         "  <Files>\n"
         "    <File Id=\"1\" Name=\"NwAlpha.exe\" Version=\"4.3.0.2\">Alpha</File>\n"
         "    <File Id=\"2\" Name=\"NwAlphaCore.dll\" Version=\"4.3.0.0\">Alpha core</File>\n"
         "    <File Id=\"3\" Name=\"NwBeta.exe\" Version=\"2.0.0.5\">Beta</File>\n"
         "    <File Id=\"4\" Name=\"NwBetaTool.dll\" Version=\"2.0.0.5\">Beta tool</File>\n"
         "  </Files>\n"
         "  <Products>\n"
         "    <Product Program=\"1\" Version=\"4.3.0.0\" Files=\"2\" UpgrdCode=\"" +
         WideToUtf8(test::kAlphaUpgradeCode) +
         "\">Nalo Test Alpha</Product>\n"
         "    <Product Program=\"3\" Version=\"2.0.0.0\" Files=\"4\" RegKey=\"" + WideToUtf8(kBeta200.productCode) +
         "\" RegValue=\"InstallLocation\">Nalo Test Beta</Product>\n"
         "    <Product Program=\"0\" Version=\"8.0.0.0\" RegKey=\"" + WideToUtf8(deltaKey) +
         "\" RegValue=\"InstallLocation\">Nalo Test Delta</Product>\n"
         "    <Product Program=\"0\" Version=\"1.0.0.0\" RegKey=\"NoSuchProductKey\" RegValue=\"InstallLocation\">Nalo Test Gamma</Product>\n"
         "  </Products>\n"
         "</NaloZerArez>\n";
}

TEST(CliProducts, AnalyzeShowAndDiffOfInstalledProducts) {
  test::ScratchDir work("nalo-cli-products");
  // The process id in the key name keeps concurrent runs from sharing one key.
  const std::wstring deltaKey = L"NaloZerArezTest-" + std::to_wstring(::GetCurrentProcessId()) + L"-Delta";
  // The key is created in the 32-bit registry view (KEY_WOW64_32KEY) under the Uninstall branch.
  test::ScratchKey delta(HKEY_LOCAL_MACHINE,
                         L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + deltaKey, KEY_WOW64_32KEY);
  // Gives Delta a location, so it is reported. Gamma, with no key, gets no location.
  ASSERT_TRUE(delta.SetText(L"", L"InstallLocation", work.Folder()));
  ASSERT_TRUE(delta.SetText(L"", L"DisplayVersion", L"9.0"));
  const std::wstring definition = work.Write(L"products.def", DefinitionText(deltaKey));
  const std::wstring first = work.File(L"first.xml");
  const std::wstring second = work.File(L"second.xml");
  const std::wstring analyze = L"analyze --features products --definition " + Quoted(definition) + L" --out ";
  // Counts the child runs so that each one gets a distinct name: child1, child2, and so on.
  int runs = 0;
  const auto run = [&](const std::wstring& arguments) {
    return test::RunCliChild(arguments, work.Path().wstring(), L"child" + std::to_wstring(++runs));
  };

  {
    // The installed packages are scoped to this block. The diff after it only reads the two
    // written analyses.
    test::InstalledProducts installed({kAlpha421, kBeta200});
    ASSERT_TRUE(installed.ok()) << "msiexec could not install the test packages";
    const ChildRun analyzed = run(analyze + Quoted(first));
    ASSERT_EQ(analyzed.code, 0u) << WideToUtf8(analyzed.out + analyzed.err);
    // The products are listed in definition order. Gamma is absent because nothing locates it.
    EXPECT_TRUE(test::Contains(analyzed.out, L"\nSearching for installed software products...\n"
                                             L"Software product 'Nalo Test Alpha' found\n"
                                             L"Software product 'Nalo Test Beta' found\n"
                                             L"Software product 'Nalo Test Delta' found\n"
                                             L"\nSystem analysis finished successfully.\n"))
        << WideToUtf8(analyzed.out);

    const ChildRun shown = run(L"show " + Quoted(first) + L" --definition " + Quoted(definition));
    ASSERT_EQ(shown.code, 0u) << WideToUtf8(shown.err);
    const std::wstring alpha = test::InstalledFolder(kAlpha421);
    // Three products are shown, without Gamma. The last part of each version is printed with three
    // digits, for example 4.2.1.000.
    EXPECT_TRUE(test::Contains(shown.out, L"Products: 3\n  Nalo Test Alpha\n      Version 4.2.1.000, Application version 4.2.1.007\n"))
        << WideToUtf8(shown.out);
    EXPECT_TRUE(test::Contains(shown.out, L"Location " + alpha + L"\n")) << WideToUtf8(shown.out);
    EXPECT_TRUE(test::Contains(shown.out, L"bin\\NwAlphaCore.dll")) << WideToUtf8(shown.out);
    EXPECT_TRUE(test::Contains(shown.out, L"Status: The current version is outdated\n  Nalo Test Beta\n"))
        << WideToUtf8(shown.out);
    EXPECT_TRUE(test::Contains(shown.out, L"Status: The current and latest versions are identical\n  Nalo Test Delta\n"))
        << WideToUtf8(shown.out);
    EXPECT_TRUE(test::Contains(shown.out, L"Status: The current version is newer than the latest version\n"))
        << WideToUtf8(shown.out);
    EXPECT_FALSE(test::Contains(shown.out, L"Gamma")) << "a product without location is not reported";

    // The upgrade: the old version out, the new one in. (The other order loses the upgrade
    // code under Wine: removing a product deletes the whole upgrade-code registration.)
    ASSERT_TRUE(test::RemovePackage(kAlpha421));
    ASSERT_TRUE(test::InstallPackage(kAlpha430));
    const ChildRun again = run(analyze + Quoted(second));
    // The package is removed before the ASSERT, so a failed analysis does not leave 4.3.0
    // installed.
    EXPECT_TRUE(test::RemovePackage(kAlpha430));
    ASSERT_EQ(again.code, 0u) << WideToUtf8(again.out + again.err);
  }

  // Only Alpha changed between the two analyses. Beta and Delta are the same in both, so the diff
  // names neither of them.
  const ChildRun diff = run(L"diff " + Quoted(first) + L" " + Quoted(second) + L" --definition " + Quoted(definition));
  EXPECT_EQ(diff.code, 0u) << WideToUtf8(diff.err);
  EXPECT_TRUE(test::Contains(diff.out, L"Products\n  ~ Nalo Test Alpha: Version 4.2.1.000 -> 4.3.0.000; Status: The current "
                                       L"version is outdated -> The current and latest versions are identical\n"))
      << WideToUtf8(diff.out);
  EXPECT_FALSE(test::Contains(diff.out, L"Beta")) << WideToUtf8(diff.out);
  EXPECT_FALSE(test::Contains(diff.out, L"Delta")) << WideToUtf8(diff.out);
}

}  // namespace
}  // namespace nalo
