// The driver and registry steps of the analysis driver: real INF copies in the prefix's INF
// folder, system files with version resources in the native System32, scratch registry keys;
// the results they record and the notification lines in the order the wizard prints them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "analysis/summary_status.h"
#include "core/text.h"
#include "definitions/definition_file_win.h"
#include "platform/environment.h"
#include "platform/setup_inf.h"
#include "platform/wow64_fs.h"
#include "support/message_loop_win.h"
#include "support/placed_files_win.h"
#include "support/registry_scratch_win.h"
#include "support/test_paths.h"

namespace nalo {
namespace {

using test::PlacedFiles;
using test::VersionedX86Library;

// A notification with both texts; the defaulted == compares the kind and both texts.
struct Line {
  TProcessType type;
  std::wstring text1;
  std::wstring text2;
  bool operator==(const Line&) const = default;
};

// One row per line, "kind text1 | text2", used in failure messages.
std::string Show(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += std::to_string(l.type) + " " + WideToUtf8(l.text1 + L" | " + l.text2) + "\n";
  return out;
}

// The same bytes for every placed copy; each copy's original name comes from declared_, not from
// this content.
std::vector<uint8_t> InfBytes() {
  const std::string text = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=CAN\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::wstring Unique() { return std::to_wstring(::GetCurrentProcessId() % 100000); }

class AnalyseStepsTest : public ::testing::Test {
 protected:
  // The driver goes first, then its settings tree, so each test starts without stored settings.
  void TearDown() override {
    analyse_.reset();
    test::RemoveKeyTree(HKEY_CURRENT_USER, L"Software\\Nalowerk");
  }

  // A driver for the given features; delivered INF names of declared copies come from
  // declared_, the registry step does not pause.
  void Create(std::initializer_list<TSearchFeature> features) {
    // Create only builds the driver; RunToEnd starts it, so a test can call the driver's methods
    // without running it.
    analyse_ = std::make_unique<TAnalyse>(&definition_);
    analyse_->Settings().KeepStoredValues();
    TSearchFeatures selected;
    for (TSearchFeature f : features) selected.Include(f);
    analyse_->Settings().SetFeatures(selected);
    analyse_->SetDriverStepSetup([this](TDriverScanner& scanner) {
      // Paths are looked up lower-cased, so case differences in the path still match; undeclared
      // paths go to the real reader.
      scanner.SetOriginalInfNameReader([this](const std::wstring& path, std::wstring& name) {
        auto it = declared_.find(LowerCase(path));
        if (it == declared_.end()) return GetOriginalInfName(path, name);
        name = it->second;
        return true;
      });
    });
    analyse_->SetRegistryStepSetup([](TRegScanner& scanner) { scanner.Engine().SetEntryPause({}); });
    // When the kind equals stopAt_, Stop is requested from inside the callback; -1 never matches.
    analyse_->OnProcess = [this](TProcessType type, const std::wstring& t1, const std::wstring& t2) {
      lines_.push_back({type, t1, t2});
      if (stopAt_ == type) {
        EXPECT_TRUE(analyse_->Stop());
      }
    };
    analyse_->OnFinished = [this](bool ok) {
      finished_ = true;
      success_ = ok;
    };
  }

  void RunToEnd() {
    ASSERT_TRUE(analyse_->Start());
    ASSERT_TRUE(test::PumpMessagesUntil(finished_, 120000)) << "the run did not finish within two minutes";
  }

  // The lines of these kinds, in order.
  std::vector<Line> LinesOf(std::initializer_list<TProcessType> types) const {
    std::vector<Line> out;
    // The outer loop keeps the recorded order across the requested kinds.
    for (const Line& l : lines_) {
      for (TProcessType t : types) {
        if (l.type == t) out.push_back(l);
      }
    }
    return out;
  }

  // The .sys file gets fileId and the INF gets fileId + 1; callers space ids by 10, so the pairs
  // 10/11 and 20/21 never collide.
  void AddDriver(int fileId, const std::wstring& sys, const std::wstring& inf, const std::wstring& name,
                 const TVersion& version) {
    ASSERT_NE(definition_.Files().Add(fileId, sys), nullptr);
    ASSERT_NE(definition_.Files().Add(fileId + 1, inf), nullptr);
    TDriver* driver = definition_.Drivers().Add(fileId);
    ASSERT_NE(driver, nullptr);
    driver->SetInfFileId(fileId + 1);
    driver->SetName(name);
    driver->SetVersion(version);
  }

  void AddRegistry(TRegValueType type, const std::wstring& subKey, const std::wstring& pattern, int kind,
                   RegRoot root = RegRoot::CurrentUser) {
    TRegValue* entry = definition_.RegValues().Add(type);
    ASSERT_NE(entry, nullptr);
    entry->Root = root;
    entry->SubKey = subKey;
    entry->KeyOrValue = pattern;
    entry->Kind = kind;
  }

  void Key(const std::wstring& rel) { ASSERT_NE(scratch_.Key(rel), nullptr); }
  void SetText(const std::wstring& rel, const std::wstring& name, const std::wstring& text) {
    ASSERT_TRUE(scratch_.SetText(rel, name, text));
  }

  // Per-process key name; scratch_ below is declared after it, and members initialize in
  // declaration order, so base_ is ready when scratch_ uses it.
  const std::wstring base_ = L"Software\\NaloZerArezTest-Steps-" + Unique();
  // The INF and system folders are read once, when the fixture is built.
  const std::wstring inf_ = GetInfDir();
  const std::wstring system_ = GetSystemDir();
  TDefinitionData definition_;
  std::unique_ptr<TAnalyse> analyse_;
  std::map<std::wstring, std::wstring> declared_;
  test::ScratchKey scratch_{HKEY_CURRENT_USER, base_};
  std::vector<Line> lines_;
  int stopAt_ = -1;
  bool finished_ = false;
  bool success_ = false;
};

TEST_F(AnalyseStepsTest, DriverResultsGatherTheirInfCopies) {
  const std::wstring u = Unique();
  const std::wstring sysA = L"nwstepa" + u + L".sys", infA = L"nwstepa" + u + L".inf";
  const std::wstring sysB = L"nwstepb" + u + L".sys", infB = L"nwstepb" + u + L".inf";
  // Four copies whose names embed the process id, so they do not clash with the INF folder's own
  // files.
  const std::wstring oemA1 = L"oem8" + u + L"1.inf", oemA2 = L"oem8" + u + L"2.inf";
  const std::wstring oemB1 = L"oem8" + u + L"3.inf", oemB2 = L"oem8" + u + L"4.inf";
  AddDriver(10, sysA, infA, L"Step Driver A", TVersion{4, 2, 0, 118});
  AddDriver(20, sysB, infB, L"Step Driver B", TVersion{1, 0, 0, 0});
  PlacedFiles placed;
  ASSERT_TRUE(placed.Place(system_ + L"drivers\\" + sysA, VersionedX86Library(4, 1, 0, 7)));
  for (const std::wstring& oem : {oemA1, oemA2, oemB1, oemB2}) ASSERT_TRUE(placed.Place(inf_ + oem, InfBytes()));
  declared_[LowerCase(inf_ + oemA1)] = infA;
  // The second copy of A is declared under the upper-case name, so grouping must ignore case.
  declared_[LowerCase(inf_ + oemA2)] = UpperCase(infA);
  declared_[LowerCase(inf_ + oemB1)] = infB;
  declared_[LowerCase(inf_ + oemB2)] = infB;

  definition_.Loaded = true;  // judged against it below
  Create({sfDrivers});
  RunToEnd();
  EXPECT_TRUE(success_);

  TSummary& summary = analyse_->Summary();
  ASSERT_EQ(summary.GetCountOf(sumDriver), 2) << Show(lines_);
  const TDriverSummary* a = static_cast<TDriverSummary*>(summary.Find(sumDriver, L"Step Driver A"));
  const TDriverSummary* b = static_cast<TDriverSummary*>(summary.Find(sumDriver, L"Step Driver B"));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(SameText(a->SysName(), system_ + L"drivers\\" + sysA));
  EXPECT_TRUE(SameText(a->InfName(), infA));
  // The version is read from the placed file, not taken from the definition.
  EXPECT_EQ(a->Version(), (TVersion{4, 1, 0, 7}));
  // Only the length of the date is checked, since its value depends on when the file was placed.
  EXPECT_EQ(a->Date().size(), 10u) << WideToUtf8(a->Date());
  EXPECT_GT(a->Size(), 0u);
  EXPECT_EQ(a->OemFiles().size(), 2u) << "the copy delivered as the upper-case name joins the first one";
  EXPECT_EQ(GetDriverStatus(&definition_, *a), -1);
  // The missing system file: one result for both copies, its text and the verdict -3.
  EXPECT_EQ(b->SysName(), L"Device driver file '" + sysB + L"' not found");
  EXPECT_EQ(b->OemFiles().size(), 2u);
  EXPECT_EQ(b->Version(), EmptyVersion);
  EXPECT_EQ(b->Date(), L"---");
  EXPECT_EQ(GetDriverStatus(&definition_, *b), -3);

  // The lines: the step's heading, every INF file examined, a find per copy, the end.
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.front(), (Line{ptInformation, L"Searching for device drivers...", L""}));
  EXPECT_EQ(lines_.back(), (Line{ptStopped, L"System analysis finished successfully.", L""}));
  // One found line per copy: four copies give four lines.
  EXPECT_EQ(LinesOf({ptDriverFound}).size(), 4u);
  int scanned = 0;
  for (const Line& l : LinesOf({ptScanDriver})) {
    // Only this test's copies are counted, since the INF folder holds others too.
    if (StartsWithText(l.text1, inf_ + L"oem8" + u)) ++scanned;
  }
  EXPECT_EQ(scanned, 4);
  EXPECT_EQ(analyse_->LastStep(), psFinished);
}

TEST_F(AnalyseStepsTest, CancelDuringTheDriverStep) {
  AddDriver(10, L"none.sys", L"none.inf", L"None", TVersion{1, 0, 0, 0});
  Create({sfDrivers, sfRegistry});
  // Stops on the first INF file examined; the registry step must then never begin.
  stopAt_ = ptScanDriver;
  RunToEnd();
  EXPECT_FALSE(success_);
  EXPECT_TRUE(analyse_->Canceled());
  // The run ends in the driver step, and the registry heading is absent from the lines below.
  EXPECT_EQ(analyse_->LastStep(), psDrivers);
  const std::vector<Line> tail = LinesOf({ptStopped, ptInformation});
  EXPECT_EQ(tail, (std::vector<Line>{{ptInformation, L"Searching for device drivers...", L""},
                                     {ptStopped, L"System analysis cancelled by the user.", L""},
                                     {ptStopped, L"System analysis was not completed successfully.", L""}}))
      << Show(lines_);
  EXPECT_EQ(LinesOf({ptScanDriver}).size(), 1u) << "no INF file after the cancel";
}

TEST_F(AnalyseStepsTest, RegistryFindsRecordsAndLines) {
  // Creates both Canovi2 and its subkey Sub.
  Key(L"Canovi2\\Sub");
  SetText(L"Canovi2", L"nwcan", L"4.2");
  SetText(L"Canovi2", L"ThisIsAVeryLongValueNameWithoutDelimiters", L"x");
  SetText(L"Canovi2", L"Path\\With\\Many\\Segments\\Inside\\Name", L"y");
  SetText(L"Canovi2\\Sub", L"deep", L"1");
  // Nal and Nalowerk are sibling keys; a search for the key Nal must not report Nalowerk's values.
  Key(L"Nal");
  SetText(L"Nalowerk", L"v", L"2");
  // The second entry differs only in case and kind and still yields one key result.
  AddRegistry(rvtKey, base_, L"canovi2", 0);
  AddRegistry(rvtKey, base_, L"Canovi2", 5);  // the same key again: recorded once
  // An empty pattern takes every value of Canovi2, and the expected lines show that includes Sub's
  // deep value.
  AddRegistry(rvtValue, base_ + L"\\Canovi2", L"", 11);
  AddRegistry(rvtValue, base_ + L"\\Canovi2\\Sub", L"deep", 0);
  AddRegistry(rvtKey, base_, L"Nal", 0);
  AddRegistry(rvtValue, base_ + L"\\Nalowerk", L"v", 0);  // not below the key Nal
  AddRegistry(rvtKey, base_, L"never", 12);               // refused when added

  Create({sfRegistry});
  RunToEnd();
  EXPECT_TRUE(success_);
  EXPECT_EQ(analyse_->LastStep(), psFinished);

  const std::wstring root = L"HKEY_CURRENT_USER\\" + base_;
  // Rows 5 to 7 are Canovi2's three values; the path-like value name appears shortened to its last
  // four segments.
  const std::vector<Line> expected = {
      {ptInformation, L"Searching in registry...", L""},
      {ptScanRegistry, root, L""},
      {ptRegistryKeyFound, root + L"\\Canovi2", L""},
      {ptScanRegistry, root, L""},
      {ptScanRegistry, root + L"\\Canovi2", L""},
      {ptRegistryKeyValueFound, L"nwcan", root + L"\\Canovi2\\"},
      {ptRegistryKeyValueFound, L"\\...\\Many\\Segments\\Inside\\Name", root + L"\\Canovi2\\"},
      {ptRegistryKeyValueFound, L"ThisIsAVeryLongValueNameWithoutDelimiters", root + L"\\Canovi2\\"},
      {ptScanRegistry, root + L"\\Canovi2\\Sub", L""},
      {ptRegistryKeyValueFound, L"deep", root + L"\\Canovi2\\Sub\\"},
      {ptScanRegistry, root, L""},
      {ptRegistryKeyFound, root + L"\\Nal", L""},
      {ptScanRegistry, root + L"\\Nalowerk", L""},
      {ptRegistryKeyValueFound, L"v", root + L"\\Nalowerk\\"},
      {ptStopped, L"System analysis finished successfully.", L""},
  };
  // Values come in the registry's order: compare the value lines of Canovi2 as a set.
  std::vector<Line> got = lines_;
  // Sorts only indices 5, 6 and 7 (the end 8 is exclusive) in both lists, because value
  // enumeration order is not fixed.
  std::sort(got.begin() + 5, got.begin() + 8, [](const Line& x, const Line& y) { return x.text1 < y.text1; });
  std::vector<Line> want = expected;
  std::sort(want.begin() + 5, want.begin() + 8, [](const Line& x, const Line& y) { return x.text1 < y.text1; });
  EXPECT_EQ(got, want) << Show(lines_);

  TSummary& summary = analyse_->Summary();
  // Every find lies under one root and gives one root record.
  ASSERT_EQ(summary.GetCountOf(sumRegistry), 1);
  const TRegistrySummary* reg = summary.GetRegistryItem(0);
  EXPECT_EQ(reg->Name(), L"HKEY_CURRENT_USER");
  ASSERT_EQ(reg->Count(), 3) << "Canovi2, Nal and Nalowerk\\";
  EXPECT_EQ(reg->GetKeyItem(0)->KeyName(), base_ + L"\\Canovi2");
  // Sorted before comparing, since values arrive in the registry's order; Sub's value is named
  // relative to Canovi2.
  std::vector<std::wstring> values = reg->GetKeyItem(0)->Values();
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::wstring>{L"Path\\With\\Many\\Segments\\Inside\\Name = y",
                                               L"ThisIsAVeryLongValueNameWithoutDelimiters = x",
                                               L"\\Sub\\deep = 1", L"nwcan = 4.2"}));
  EXPECT_EQ(reg->GetKeyItem(1)->KeyName(), base_ + L"\\Nal");
  EXPECT_TRUE(reg->GetKeyItem(1)->Values().empty());
  // The key found through a value entry keeps its trailing backslash.
  EXPECT_EQ(reg->GetKeyItem(2)->KeyName(), base_ + L"\\Nalowerk\\");
  EXPECT_EQ(reg->GetKeyItem(2)->Values(), std::vector<std::wstring>{L"v = 2"});
}

// Finds reported while their step is not running leave no result and produce no notification.
TEST_F(AnalyseStepsTest, FindsOutsideTheirStepAreIgnored) {
  Create({sfRegistry});
  analyse_->DriverFound(L"D", L"C:\\d.sys", L"d.inf", L"C:\\windows\\inf\\oem1.inf", true);
  analyse_->KeyFound(RegRoot::CurrentUser, L"Software\\", L"X");
  analyse_->KeyValueFound(RegRoot::CurrentUser, L"Software\\", L"v = 1");
  EXPECT_EQ(analyse_->Summary().Count(), 0);
  EXPECT_TRUE(lines_.empty());
}

// Keys in HKEY_LOCAL_MACHINE that the shipped definition looks for (the settings live in
// HKEY_CURRENT_USER, which other tests remove at any time).
TEST_F(AnalyseStepsTest, ShippedDefinitionFindsItsRegistryEntries) {
  // Loads the shipped definition from beside the test executable; a failure prints the loader's
  // message.
  std::wstring message;
  ASSERT_TRUE(LoadDefinitionFile(Utf8ToWide(test::ExecutableDir()) + L"Data.def", definition_, message))
      << WideToUtf8(message);
  const std::wstring nw = L"SOFTWARE\\Nalowerk\\NwSteps-" + Unique();  // a key named Nw...
  const std::wstring canovi = L"SOFTWARE\\Nalowerk\\Canovi2";         // every value of it
  const std::wstring value = L"Steps" + Unique();
  {
    // These scratch keys exist only for the duration of this block, which spans the run.
    test::ScratchKey key(HKEY_LOCAL_MACHINE, nw);
    test::ScratchKey values(HKEY_LOCAL_MACHINE, canovi);
    ASSERT_TRUE(key.ok() && values.ok());
    ASSERT_TRUE(values.SetText(L"", value, L"nwcan 1.0"));

    Create({sfDrivers, sfRegistry});
    RunToEnd();
  }
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nalowerk");  // only when nothing else is left in it
  EXPECT_TRUE(success_);
  // Each selected step prints its heading once, followed by the success line.
  const std::vector<Line> infos = LinesOf({ptInformation, ptStopped});
  EXPECT_EQ(infos, (std::vector<Line>{{ptInformation, L"Searching for device drivers...", L""},
                                      {ptInformation, L"Searching in registry...", L""},
                                      {ptStopped, L"System analysis finished successfully.", L""}}));
  // A 32-bit process on 64-bit Windows finds its keys below WOW6432Node.
  const auto where = [](const std::wstring& path) {
    // substr(9) drops "SOFTWARE\" (nine characters), so "SOFTWARE\Nalowerk\Canovi2" becomes
    // "Software\WOW6432Node\Nalowerk\Canovi2" for a 32-bit process on 64-bit Windows.
    return L"HKEY_LOCAL_MACHINE\\" + (IsWow64() ? L"Software\\WOW6432Node\\" + path.substr(9) : path);
  };
  const std::vector<Line> finds = LinesOf({ptRegistryKeyFound, ptRegistryKeyValueFound});
  EXPECT_NE(std::find(finds.begin(), finds.end(), Line{ptRegistryKeyFound, where(nw), L""}), finds.end())
      << Show(lines_);
  // A value's location is its key with a trailing backslash.
  EXPECT_NE(std::find(finds.begin(), finds.end(), Line{ptRegistryKeyValueFound, value, where(canovi + L"\\")}),
            finds.end());
  // 18 registry entries, each announced once by its root and key; on 64-bit Windows the
  // HKEY_LOCAL_MACHINE\SOFTWARE ones are searched in both views under that one line.
  EXPECT_EQ(LinesOf({ptScanRegistry}).size(), 18u);
}

}  // namespace
}  // namespace nalo
