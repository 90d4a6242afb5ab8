// The product step of the analysis driver over Windows Installer packages installed into the
// test prefix and scratch uninstall keys in both registry views: the product results with their
// files, the notification lines, and the cases where installer and registry disagree or lie.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "core/text.h"
#include "fileinfo/file_facts.h"
#include "platform/locale_text.h"
#include "support/message_loop_win.h"
#include "support/product_packages_win.h"
#include "support/registry_scratch_win.h"
#include "support/scratch_dir.h"

namespace nalo {
namespace {

using test::kAlpha421;
using test::kBeta200;

// One notification as the run reported it: its kind and first text; Run's callback drops the
// second text.
struct Line {
  TProcessType type;
  std::wstring text;
};

// The process id modulo 100000 keeps key names distinct between test processes running at the same
// time; for example, id 1234567 gives "34567".
std::wstring Unique() { return std::to_wstring(::GetCurrentProcessId() % 100000); }

// Relative to HKEY_LOCAL_MACHINE; tests append their own key names and choose the registry view
// per key.
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One definition product.
struct ProductDef {
  std::wstring name;
  std::wstring program;              // main application file, or empty
  std::vector<std::wstring> files;   // further files
  // Several key names may be joined by ';', as in "A then B" or Beta's missing key followed by its
  // product code.
  std::wstring regKey;
  // The value read from that key, InstallLocation or UninstallString in these tests.
  std::wstring regKeyValue;
  // Empty when the product is to be found without an installer upgrade code.
  std::wstring upgradeCode;
};

class AnalyseProductsTest : public ::testing::Test {
 protected:
  // The packages are installed once and shared by every test of the suite.
  static void SetUpTestSuite() { products_ = new test::InstalledProducts({kAlpha421, kBeta200}); }
  static void TearDownTestSuite() {
    delete products_;
    products_ = nullptr;
  }
  // A failed install stops each test here instead of producing misleading product results.
  void SetUp() override { ASSERT_TRUE(products_->ok()) << "msiexec could not install the test packages"; }
  void TearDown() override {
    // The driver is destroyed first, then the settings tree under HKEY_CURRENT_USER is removed, so
    // the next test starts without stored values.
    analyse_.reset();
    test::RemoveKeyTree(HKEY_CURRENT_USER, L"Software\\Nalowerk");
  }

  // File ids are numbered from 1 in order of use across all products. For example, Alpha's program
  // gets 1, its four files 2 to 5, and Beta's program 6. A product without a program gets id 0.
  void Define(const std::vector<ProductDef>& products) {
    int nextId = 1;
    const auto fileId = [&](const std::wstring& name) {
      const int id = nextId++;
      // EXPECT rather than ASSERT, because the lambda returns an int and ASSERT needs a void
      // function.
      EXPECT_NE(definition_.Files().Add(id, name), nullptr);
      return id;
    };
    for (const ProductDef& p : products) {
      const int program = p.program.empty() ? 0 : fileId(p.program);
      TProduct* product = definition_.Products().Add(program);
      ASSERT_NE(product, nullptr);
      product->SetName(p.name);
      product->SetRegKey(p.regKey);
      product->SetRegKeyValue(p.regKeyValue);
      product->SetUpgradeCode(p.upgradeCode);
      // Files are added in the listed order, which the results are expected to keep.
      for (const std::wstring& f : p.files) EXPECT_TRUE(product->AddFileId(fileId(f)));
    }
  }

  // Runs the product step alone; pause: the pause per product.
  void Run(std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    // A fresh driver over definition_ for each run; only the product step is selected below.
    analyse_ = std::make_unique<TAnalyse>(&definition_);
    analyse_->Settings().KeepStoredValues();
    TSearchFeatures selected;
    selected.Include(sfProducts);
    analyse_->Settings().SetFeatures(selected);
    // A zero pause keeps runs short, while the first test passes the scanner's own pause to
    // measure it.
    analyse_->SetProductStepSetup([pause](TProductScanner& scanner) { scanner.SetProductPause(pause); });
    // Every notification is recorded; when its kind equals stopAt_, Stop is requested from inside
    // the callback.
    analyse_->OnProcess = [this](TProcessType type, const std::wstring& t1, const std::wstring&) {
      lines_.push_back({type, t1});
      if (type == stopAt_) {
        EXPECT_TRUE(analyse_->Stop());
      }
    };
    analyse_->OnFinished = [this](bool ok) {
      finished_ = true;
      success_ = ok;
    };
    ASSERT_TRUE(analyse_->Start());
    // Start returns before the run ends, so messages are pumped until OnFinished sets finished_ or
    // 120000 ms pass.
    ASSERT_TRUE(test::PumpMessagesUntil(finished_, 120000)) << "the run did not finish within two minutes";
  }

  TSummary& Summary() { return analyse_->Summary(); }
  const TProductSummary* Product(int index) { return Summary().GetProductItem(index); }

  // "name | version | date | size" per file of the product.
  static std::vector<std::string> FilesOf(const TProductSummary& product) {
    std::vector<std::string> out;
    // One line per file result, in the order the summary holds them.
    for (int i = 0; i < product.Files().Count(); ++i) {
      const TProductFileSummary& f = *product.Files().GetFileItem(i);
      out.push_back(WideToUtf8(f.FileName() + L" | " + f.GetVersion(false) + L" | " + f.Date() + L" | " +
                               std::to_wstring(f.Size())));
    }
    return out;
  }

  // Date and size are read from the installed file itself, so the expected line follows the
  // machine's copy; only the version is fixed by the caller.
  static std::string FileLine(const std::wstring& folder, const std::wstring& rel, const std::wstring& version) {
    std::wstring date;
    EXPECT_TRUE(GetFileDateText(folder + rel, true, date));
    uint64_t size = 0;
    EXPECT_TRUE(GetFileSize64(folder + rel, size));
    return WideToUtf8(rel + L" | " + version + L" | " + date + L" | " + std::to_wstring(size));
  }

  static test::InstalledProducts* products_;
  TDefinitionData definition_;
  std::unique_ptr<TAnalyse> analyse_;
  std::vector<Line> lines_;
  // -1 matches no notification kind, so a run stops early only when a test sets this.
  int stopAt_ = -1;
  bool finished_ = false;
  bool success_ = false;
};
test::InstalledProducts* AnalyseProductsTest::products_ = nullptr;

// The local date as yyyy-mm-dd, the form product dates are compared in; 16 wide characters hold
// the 10 characters and the terminator.
std::wstring Today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  wchar_t text[16];
  swprintf(text, 16, L"%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

// Alpha is found by its upgrade code, Beta through the product code in its key list, and Gamma has
// neither and is not reported.
TEST_F(AnalyseProductsTest, InstalledPackagesGiveProductsWithTheirFiles) {
  const std::wstring betaCode = kBeta200.productCode;
  Define({
      {L"Nalo Test Alpha", L"NwAlpha.exe", {L"NwAlphaPlot.dll", L"readme.txt", L"Missing.dll", L"NwAlphaCore.dll"},
       L"NoSuchKey-" + Unique(), L"InstallLocation", test::kAlphaUpgradeCode},
      // Without upgrade code: the uninstall key msiexec wrote (32-bit view) tells where it is.
      {L"Nalo Test Beta", L"NwBeta.exe", {L"NwBetaTool.dll"}, L"NoSuchKey-" + Unique() + L";" + betaCode,
       L"InstallLocation", L""},
      {L"Nalo Test Gamma", L"NwGamma.exe", {}, L"NoSuchKey-" + Unique(), L"UninstallString", L""},
  });
  const auto start = std::chrono::steady_clock::now();
  Run(TProductScanner::kProductPause);
  EXPECT_TRUE(success_);
  // Three products are searched, Gamma included, so the run lasts at least three pauses.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3 * TProductScanner::kProductPause) << "a pause per product";

  ASSERT_EQ(Summary().GetCountOf(sumProduct), 2) << "Gamma has no location and is not reported";
  const std::wstring alphaFolder = test::InstalledFolder(kAlpha421);
  const TProductSummary& alpha = *Product(0);
  EXPECT_EQ(alpha.Name(), L"Nalo Test Alpha");
  EXPECT_TRUE(SameText(alpha.Path(), alphaFolder)) << WideToUtf8(alpha.Path());
  EXPECT_EQ(alpha.GetProductVersion(false, true), L"4.2.1.000");
  // The packages were installed during suite setup, so the install date is the current local date.
  EXPECT_EQ(alpha.Date(), Today());
  EXPECT_EQ(alpha.Language(), LanguageName(1031, L"---"));
  // Guards against both sides falling back to "---", which would make the comparison above pass
  // without a language.
  EXPECT_NE(alpha.Language(), L"---");
  EXPECT_TRUE(alpha.AppDefined());
  // The application version comes from the main program file and differs from the product version.
  EXPECT_EQ(alpha.GetAppVersion(false), L"4.2.1.007");
  // The main application is no file record; files keep the definition's order.
  EXPECT_EQ(FilesOf(alpha), (std::vector<std::string>{
                                FileLine(alpha.Path(), L"bin\\plugins\\NwAlphaPlot.dll", L"1.0.0.003"),
                                FileLine(alpha.Path(), L"readme.txt", L"---"),
                                FileLine(alpha.Path(), L"bin\\NwAlphaCore.dll", L"4.2.1.000"),
                            }));

  const TProductSummary& beta = *Product(1);
  EXPECT_EQ(beta.Name(), L"Nalo Test Beta");
  EXPECT_TRUE(SameText(beta.Path(), test::InstalledFolder(kBeta200))) << WideToUtf8(beta.Path());
  EXPECT_EQ(beta.GetProductVersion(false, true), L"2.0.0.000");
  EXPECT_EQ(beta.Language(), LanguageName(1033, L"---"));
  EXPECT_EQ(beta.Date(), Today());
  EXPECT_EQ(beta.GetAppVersion(false), L"2.0.0.005");
  EXPECT_EQ(FilesOf(beta), (std::vector<std::string>{FileLine(beta.Path(), L"tools\\NwBetaTool.dll", L"2.0.0.005")}));

  // Only these kinds are compared; other notification kinds are left out.
  std::vector<std::wstring> shown;
  for (const Line& l : lines_) {
    if (l.type == ptInformation || l.type == ptScanProduct || l.type == ptProductFound || l.type == ptStopped) {
      shown.push_back(std::to_wstring(l.type) + L" " + l.text);
    }
  }
  // The kind number is prepended so that a text under the wrong kind does not match.
  const auto line = [](TProcessType t, const std::wstring& text) { return std::to_wstring(t) + L" " + text; };
  // Gamma is searched but gives no found line.
  EXPECT_EQ(shown, (std::vector<std::wstring>{
                       line(ptInformation, L"Searching for installed software products..."),
                       line(ptScanProduct, L"Searching product: Nalo Test Alpha"),
                       line(ptProductFound, L"Nalo Test Alpha"),
                       line(ptScanProduct, L"Searching product: Nalo Test Beta"),
                       line(ptProductFound, L"Nalo Test Beta"),
                       line(ptScanProduct, L"Searching product: Nalo Test Gamma"),
                       line(ptStopped, L"System analysis finished successfully."),
                   }));
}

// Uninstall keys in both registry views and folders that exist or not.
TEST_F(AnalyseProductsTest, RegistryFallbackCases) {
  const std::wstring u = Unique();
  test::ScratchDir dir("nalo-products");
  // Holds two files; gone below is never created, and fileNotFolder names a file, not a folder.
  const std::wstring here = dir.Folder();  // exists
  dir.Write(L"unins000.exe", "x");
  dir.Write(L"NwTool.exe", "tool");
  const std::wstring gone = here + L"gone\\";
  const std::wstring fileNotFolder = dir.File(L"unins000.exe");
  const std::wstring longText(600, L'x');  // 1,202 bytes with its zero: more than a lookup reads

  // Key names carry the process id, so keys of parallel runs stay apart.
  const auto key = [&](const std::wstring& tag) { return L"NaloZerArezTest-" + u + L"-" + tag; };
  // The 64-bit view first: the program under WOW64 reads it before the 32-bit one.
  test::ScratchKey quoted(HKEY_LOCAL_MACHINE, kUninstall + key(L"Quoted"), KEY_WOW64_64KEY);
  ASSERT_TRUE(quoted.ok());
  // A quoted uninstall path with arguments; the expected result path is the folder of the quoted
  // file.
  ASSERT_TRUE(quoted.SetText(L"", L"UninstallString", L"\"" + fileNotFolder + L"\" /SILENT"));
  ASSERT_TRUE(quoted.SetText(L"", L"DisplayVersion", L"3.1"));
  const DWORD german = 1031;
  ASSERT_TRUE(quoted.Set(L"", L"Language", REG_DWORD, &german, sizeof german));
  test::ScratchKey bare(HKEY_LOCAL_MACHINE, kUninstall + key(L"Bare"), KEY_WOW64_32KEY);
  // The same path without quotes gives no location: Bare is missing from the results.
  ASSERT_TRUE(bare.SetText(L"", L"UninstallString", fileNotFolder + L" /SILENT"));
  // A points at a folder that does not exist and also carries a version and an install date.
  test::ScratchKey a(HKEY_LOCAL_MACHINE, kUninstall + key(L"A"), KEY_WOW64_64KEY);
  ASSERT_TRUE(a.SetText(L"", L"InstallLocation", gone));
  ASSERT_TRUE(a.SetText(L"", L"DisplayVersion", L"1.0"));
  ASSERT_TRUE(a.SetText(L"", L"InstallDate", L"20230405"));
  test::ScratchKey b(HKEY_LOCAL_MACHINE, kUninstall + key(L"B"), KEY_WOW64_32KEY);
  ASSERT_TRUE(b.SetText(L"", L"InstallLocation", here));
  ASSERT_TRUE(b.SetText(L"", L"DisplayVersion", L"2.5.1"));
  // A file path as InstallLocation; the expected path is that file name with a trailing backslash.
  test::ScratchKey file(HKEY_LOCAL_MACHINE, kUninstall + key(L"File"), KEY_WOW64_32KEY);
  ASSERT_TRUE(file.SetText(L"", L"InstallLocation", fileNotFolder));
  test::ScratchKey huge(HKEY_LOCAL_MACHINE, kUninstall + key(L"Huge"), KEY_WOW64_32KEY);
  ASSERT_TRUE(huge.SetText(L"", L"InstallLocation", longText));

  // Results are expected in this order, minus Bare and Huge.
  Define({
      {L"Quoted", L"NwTool.exe", {L"unins000.exe"}, key(L"Quoted"), L"UninstallString", L""},
      {L"Bare", L"", {}, key(L"Bare"), L"UninstallString", L""},
      {L"A then B", L"", {L"NwTool.exe"}, key(L"A") + L";" + key(L"B"), L"InstallLocation", L""},
      {L"Only A", L"", {L"NwTool.exe"}, key(L"A"), L"InstallLocation", L""},
      {L"File", L"", {L"NwTool.exe"}, key(L"File"), L"InstallLocation", L""},
      {L"Huge", L"", {}, key(L"Huge"), L"InstallLocation", L""},
      // Not a GUID: the installer knows nothing, the registry answers.
      {L"Bad code", L"", {L"NwTool.exe"}, key(L"B"), L"InstallLocation", L"not-a-guid"},
      // Two items of one name: two results, the files of both go to the first.
      {L"Twice", L"", {L"unins000.exe"}, key(L"B"), L"InstallLocation", L""},
      {L"Twice", L"", {L"NwTool.exe"}, key(L"B"), L"InstallLocation", L""},
  });
  Run();
  EXPECT_TRUE(success_);

  struct Expected {
    std::wstring name, path, version, date, language;
    std::vector<std::wstring> files;
  };
  const std::wstring german1031 = LanguageName(1031, L"---");
  // "---" stands where a value is absent. "A then B" takes its path and version from B but its
  // date from A.
  const std::vector<Expected> expected = {
      {L"Quoted", here, L"3.1.0.000", L"---", german1031, {L"unins000.exe"}},
      {L"A then B", here, L"2.5.1.000", L"2023-04-05", L"---", {L"NwTool.exe"}},
      {L"Only A", gone, L"1.0.0.000", L"2023-04-05", L"---", {}},
      {L"File", fileNotFolder + L"\\", L"---", L"---", L"---", {}},
      {L"Bad code", here, L"2.5.1.000", L"---", L"---", {L"NwTool.exe"}},
      {L"Twice", here, L"2.5.1.000", L"---", L"---", {L"unins000.exe", L"NwTool.exe"}},
      {L"Twice", here, L"2.5.1.000", L"---", L"---", {}},
  };
  // Bare and Huge give no location and therefore no result.
  ASSERT_EQ(Summary().GetCountOf(sumProduct), static_cast<int>(expected.size())) << "Bare and Huge give no location";
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const TProductSummary& p = *Product(static_cast<int>(i));
    SCOPED_TRACE(WideToUtf8(e.name));
    EXPECT_EQ(p.Name(), e.name);
    // Exact equality here, because these paths come from the test's own strings rather than from
    // the installer.
    EXPECT_EQ(p.Path(), e.path);
    EXPECT_EQ(p.GetProductVersion(false, true), e.version);
    EXPECT_EQ(p.Date(), e.date);
    EXPECT_EQ(p.Language(), e.language);
    std::vector<std::wstring> files;
    for (int f = 0; f < p.Files().Count(); ++f) files.push_back(p.Files().GetFileItem(f)->FileName());
    EXPECT_EQ(files, e.files);
  }
  // The main application of "Quoted" is a file without version: no application version.
  EXPECT_FALSE(Product(0)->AppDefined());
}

TEST_F(AnalyseProductsTest, InstallerFolderDeletedAfterInstallationIsReportedWithoutFiles) {
  const std::wstring folder = test::InstalledFolder(kAlpha421);
  // The folder ends with a backslash; dropping it and appending " moved" renames it to a sibling,
  // so "...\Alpha\" becomes "...\Alpha moved".
  const std::wstring moved = folder.substr(0, folder.size() - 1) + L" moved";
  ASSERT_TRUE(::MoveFileW(folder.c_str(), moved.c_str()));
  // A key that would confirm another folder: never asked, the installer's answer stands.
  test::ScratchDir dir("nalo-products");
  // Points at an existing scratch folder in the 32-bit view; the result must still show the
  // installer's folder.
  const std::wstring key = L"NaloZerArezTest-" + Unique() + L"-Other";
  test::ScratchKey other(HKEY_LOCAL_MACHINE, kUninstall + key, KEY_WOW64_32KEY);
  ASSERT_TRUE(other.SetText(L"", L"InstallLocation", dir.Folder()));
  Define({{L"Nalo Test Alpha", L"NwAlpha.exe", {L"NwAlphaCore.dll"}, key, L"InstallLocation", test::kAlphaUpgradeCode}});
  Run();
  // The folder is moved back before any assertion, so an early ASSERT return cannot leave the
  // installation broken for later tests.
  ASSERT_TRUE(::MoveFileW(moved.c_str(), folder.c_str()));
  EXPECT_TRUE(success_);

  ASSERT_EQ(Summary().GetCountOf(sumProduct), 1);
  // The missing folder is still reported as the path, but with no files and no application
  // version.
  EXPECT_TRUE(SameText(Product(0)->Path(), folder));
  EXPECT_EQ(Product(0)->GetProductVersion(false, true), L"4.2.1.000");
  EXPECT_EQ(Product(0)->Files().Count(), 0);
  EXPECT_FALSE(Product(0)->AppDefined());
}

TEST_F(AnalyseProductsTest, StopDuringTheStepEndsItAtTheNextProduct) {
  // Alpha has no key but an upgrade code; Beta is listed only by its product code.
  Define({{L"Nalo Test Alpha", L"NwAlpha.exe", {}, L"", L"", test::kAlphaUpgradeCode},
          {L"Nalo Test Beta", L"NwBeta.exe", {}, kBeta200.productCode, L"InstallLocation", L""}});
  // Stops on the first found line, which is Alpha's.
  stopAt_ = ptProductFound;
  Run(TProductScanner::kProductPause);
  EXPECT_FALSE(success_);
  EXPECT_TRUE(analyse_->Canceled());
  // Alpha's result is kept, but the run counts as cancelled.
  ASSERT_EQ(Summary().GetCountOf(sumProduct), 1) << "Beta is not searched after the stop";
  EXPECT_EQ(Product(0)->Name(), L"Nalo Test Alpha");
  // The final notification is the failure text.
  EXPECT_EQ(lines_.back().text, L"System analysis was not completed successfully.");
}

}  // namespace
}  // namespace nalo
