// The system step of the analysis driver: the categories in their order with their progress
// lines, the records the tree and the analysis file are made from, a cancel in the middle and
// a WMI service that cannot be reached. Rows of classes come recorded where the test needs
// them fixed; the rest of the step (COM, the connection, the monitors) is real.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "core/text.h"
#include "support/message_loop_win.h"
#include "support/recorded_wmi.h"
#include "support/registry_scratch_win.h"
#include "support/scratch_dir.h"

namespace nalo {
namespace {

using test::T;
using test::U;

// Recorded rows for the system step: each Add ties a query text to the rows it answers with, and
// each row is a list of property/value pairs.
test::RecordedWmi Machine() {
  test::RecordedWmi wmi;
  wmi.Add(L"Select * From Win32_OperatingSystem", {{{L"Caption", T(L"Microsoft Windows 10 Pro")},
                                                   {L"Version", T(L"10.0.19045")}}});
  wmi.Add(L"Select * From Win32_ComputerSystem", {{{L"SystemType", T(L"x64-based PC")}}});
  wmi.Add(L"Select * From Win32_BaseBoard", {{{L"Product", T(L"Board")}}});
  wmi.Add(L"Select * From Win32_BIOS", {{{L"Name", T(L"1.2.3")}, {L"Manufacturer", T(L"Insyde")}}});
  wmi.Add(L"Select * From Win32_Processor", {{{L"Name", T(L"Recorded CPU")}, {L"Architecture", U(9)}}});
  // Two controller rows, the second without AdapterRAM; 1u << 30 is 1073741824 bytes, which the
  // first test expects as "1.00 GB memory (RAM)", and the rows become "Video Card 1" and "Video
  // Card 2" in row order.
  wmi.Add(L"Select * From Win32_VideoController",
          {{{L"Caption", T(L"Card A")}, {L"AdapterRAM", U(1u << 30)}}, {{L"Caption", T(L"Card B")}}});
  return wmi;
}

class AnalyseSystemTest : public ::testing::Test {
 protected:
  void TearDown() override {
    analyse_.reset();
    test::RemoveKeyTree(HKEY_CURRENT_USER, L"Software\\Nalowerk");
  }

  // An empty moniker leaves the namespace alone; more runs last in the setup, after the recorded
  // source and moniker are set, so it can change further scanner settings.
  void Run(const std::wstring& moniker = {}, const std::function<void(TSystemScanner&)>& more = {}) {
    analyse_ = std::make_unique<TAnalyse>(&definition_);
    analyse_->Settings().KeepStoredValues();
    TSearchFeatures selected;
    selected.Include(sfSystemInfo);
    analyse_->Settings().SetFeatures(selected);
    // Captures moniker and more by value, so the setup keeps its own copies for the moment the
    // step calls it.
    analyse_->SetSystemStepSetup([this, moniker, more](TSystemScanner& scanner) {
      scanner.SystemInfo().SetWmiSource(&rows_);
      if (!moniker.empty()) scanner.SystemInfo().SetMoniker(moniker);
      if (more) more(scanner);
    });
    // Keeps only the first text of progress, information and stop lines; when a progress line
    // equals stopAt_, Stop is called from inside the handler, which is how a test cancels at a
    // chosen category.
    analyse_->OnProcess = [this](TProcessType type, const std::wstring& t1, const std::wstring&) {
      if (type == ptScanSystem || type == ptInformation || type == ptStopped) lines_.push_back(t1);
      if (type == ptScanSystem && t1 == stopAt_) EXPECT_TRUE(analyse_->Stop());
    };
    analyse_->OnFinished = [this](bool ok) {
      finished_ = true;
      success_ = ok;
    };
    ASSERT_TRUE(analyse_->Start());
    // Pumps this thread's messages until OnFinished sets finished_, giving up after 120000 ms.
    ASSERT_TRUE(test::PumpMessagesUntil(finished_, 120000)) << "the run did not finish within two minutes";
  }

  // "Class/Subclass: text" per recorded text.
  std::vector<std::wstring> Records() const {
    // An empty subclass still gets its slash, giving for example "BIOS/: Insyde".
    std::vector<std::wstring> out;
    const TSummary& summary = analyse_->Summary();
    for (int i = 0; i < summary.GetCountOf(sumSystem); ++i) {
      const TSystemSummary& r = *summary.GetSystemItem(i);
      for (const std::wstring& info : r.Infos()) out.push_back(r.Name() + L"/" + r.SubName() + L": " + info);
    }
    return out;
  }
  std::vector<std::wstring> Classes() const {
    // One entry per record, whether or not the record has texts.
    std::vector<std::wstring> out;
    const TSummary& summary = analyse_->Summary();
    for (int i = 0; i < summary.GetCountOf(sumSystem); ++i) {
      const TSystemSummary& r = *summary.GetSystemItem(i);
      out.push_back(r.Name() + L"/" + r.SubName());
    }
    return out;
  }

  TDefinitionData definition_;
  // Every test starts from the same recorded machine unless it adds rows of its own.
  test::RecordedWmi rows_ = Machine();
  std::unique_ptr<TAnalyse> analyse_;
  std::vector<std::wstring> lines_;
  // Left empty, it matches no progress line, so the run is never stopped.
  std::wstring stopAt_;
  bool finished_ = false;
  bool success_ = false;
};

TEST_F(AnalyseSystemTest, RecordsEveryCategoryInItsOrderWithItsProgressLine) {
  Run();
  EXPECT_TRUE(success_);
  // One overall line and two preparation lines come first, then one "Analyzing:" line per category
  // in fixed order and the finish line; progress names can differ from class names, as "Video
  // Card" against "Video Cards".
  std::vector<std::wstring> expected = {L"Analyzing current system...", L"Analyzing: Process is being prepared",
                                        L"Analyzing: Process is being prepared"};
  for (const wchar_t* name :
       {L"Operation System", L"Software Frameworks", L"Computer System", L"Base Board", L"BIOS", L"Processor",
        L"System Disk", L"System Drive", L"CD and DVD Drives", L"Video Card", L"Monitor", L"Parallel Ports",
        L"Nalowerk Devices", L"Nalowerk Services", L"NuGet Packages", L"System Environment Variable",
        L"System Classification"}) {
    expected.push_back(std::wstring(L"Analyzing: ") + name);
  }
  expected.push_back(L"System analysis finished successfully.");
  EXPECT_EQ(lines_, expected);

  const std::vector<std::wstring> records = Records();
  const auto has = [&records](const std::wstring& line) {
    return std::find(records.begin(), records.end(), line) != records.end();
  };
  EXPECT_TRUE(has(L"Operation System/: Microsoft Windows 10 Pro"));
  EXPECT_TRUE(has(L"BIOS/: Insyde"));
  EXPECT_TRUE(has(L"Processor/: Recorded CPU"));
  EXPECT_TRUE(has(L"Processor/: x64 architecture"));
  EXPECT_TRUE(has(L"Video Cards/Video Card 1: Card A"));
  EXPECT_TRUE(has(L"Video Cards/Video Card 1: 1.00 GB memory (RAM)"));
  EXPECT_TRUE(has(L"Video Cards/Video Card 2: Card B"));
  // No recorded text may end in a space.
  for (const std::wstring& line : records) EXPECT_NE(line.back(), L' ') << WideToUtf8(line);
  // The real monitor of the prefix: one, so no subclass.
  EXPECT_TRUE(has(L"Monitor/: 0, 0 (Orientation Default)") || has(L"Monitor/: ?, ? (Orientation ?)"))
      << WideToUtf8(Classes().back());
  // Classes without texts leave no record: no parallel port, no maker's devices.
  for (const std::wstring& cls : Classes()) {
    // rfind with position 0 tests whether the name begins with the prefix; the progress lines for
    // these categories appear, yet they must leave no record.
    EXPECT_NE(cls.rfind(L"Parallel Ports", 0), 0u);
    EXPECT_NE(cls.rfind(L"Nalowerk", 0), 0u);
  }
}

// Writes a file below the folder, making its folders.
void Put(const test::ScratchDir& dir, const std::wstring& relative, const std::string& bytes) {
  // Creates the missing parent folders first, so Write can place a file deep in the tree.
  std::filesystem::create_directories((dir.Path() / relative).parent_path());
  dir.Write(relative, bytes);
}

TEST_F(AnalyseSystemTest, FrameworksAndPackagesOfOneNameShareTheirSubclass) {
  test::ScratchDir dir("nalo-system");
  // One runtime in two shared folders; one package in two versions.
  Put(dir, L"pf\\dotnet\\shared\\Microsoft.NETCore.App\\8.0.4\\.version", "h\r\n8.0.4\r\nwin-x86\r\n");
  Put(dir, L"pf\\dotnet\\shared\\Microsoft.WindowsDesktop.App\\8.0.4\\.version", "h\r\n8.0.4\r\nwin-x86\r\n");
  Put(dir, L"pf\\dotnet\\swidtag\\r.swidtag",
      "<SoftwareIdentity name=\"Microsoft .NET Runtime - 8.0.4 (x86)\" version=\"8.0.4\"/>");
  std::filesystem::create_directories(dir.Path() / L"user" / L"Documents");
  for (const char* version : {"4.2.0", "4.3.0"}) {
    Put(dir, L"user\\.nuget\\packages\\nalo.can\\" + Utf8ToWide(version) + L"\\nalo.can.nuspec",
        std::string("<package><metadata><id>Nalo.Can</id><version>") + version +
            "</version><owners>Nalowerk GmbH</owners></metadata></package>");
  }
  // A key the test does not create, so the setup key yields nothing and only the folders are read.
  const std::wstring noKey = L"Software\\NaloZerArezTest-NoFrameworks";
  Run({}, [&](TSystemScanner& scanner) {
    scanner.SystemInfo().SetFrameworkSetupKey(HKEY_CURRENT_USER, noKey);
    // Both base folders point at the same pf tree.
    scanner.SystemInfo().SetDotNetBaseFolders(dir.Folder() + L"pf", dir.Folder() + L"pf");
    // The packages lie in user\.nuget, beside the Documents folder given here.
    scanner.SystemInfo().SetDocumentsFolder(dir.Folder() + L"user\\Documents");
  });
  ASSERT_TRUE(success_);
  const TSummary& summary = analyse_->Summary();
  const auto* runtime = static_cast<const TSystemSummary*>(
      summary.Find(sumSystem, L"Software Frameworks", L"Microsoft .NET Runtime 8.0.4 - x86"));
  ASSERT_NE(runtime, nullptr);
  ASSERT_GE(runtime->Infos().size(), 3u);
  EXPECT_EQ(runtime->Infos()[0], L"Version: 8.0.4");
  const auto* package = static_cast<const TSystemSummary*>(summary.Find(sumSystem, L"NuGet Packages", L"Nalo.Can"));
  ASSERT_NE(package, nullptr);
  // Both versions of Nalo.Can land in one record of six texts, two of them starting with "Version:
  // 4.".
  ASSERT_EQ(package->Infos().size(), 6u);
  int versions = 0;
  for (const std::wstring& info : package->Infos()) versions += info.rfind(L"Version: 4.", 0) == 0 ? 1 : 0;
  EXPECT_EQ(versions, 2);
  int packageRecords = 0;
  for (int i = 0; i < summary.GetCountOf(sumSystem); ++i) {
    packageRecords += summary.GetSystemItem(i)->Name() == L"NuGet Packages" ? 1 : 0;
  }
  EXPECT_EQ(packageRecords, 1);
}

TEST_F(AnalyseSystemTest, ACancelDuringProcessorKeepsWhatCameBefore) {
  // The stop comes with the Processor progress line, so only the four records made before it
  // remain.
  stopAt_ = L"Analyzing: Processor";
  Run();
  EXPECT_FALSE(success_);
  EXPECT_EQ(Classes(), (std::vector<std::wstring>{L"Operation System/", L"Computer System/", L"Base Board/", L"BIOS/"}));
  ASSERT_GE(lines_.size(), 2u);
  // A cancel ends with the cancel line followed by the not-completed line.
  EXPECT_EQ(lines_[lines_.size() - 2], L"System analysis cancelled by the user.");
  EXPECT_EQ(lines_.back(), L"System analysis was not completed successfully.");
}

TEST_F(AnalyseSystemTest, AServiceThatCannotBeReachedEndsTheStepCleanly) {
  // A namespace that does not exist: the step still reports success and still announces every
  // category up to System Classification, but it makes no records.
  Run(L"winmgmts:\\\\localhost\\root\\no_such_namespace");
  EXPECT_TRUE(success_);
  EXPECT_TRUE(Classes().empty());
  EXPECT_EQ(lines_.back(), L"System analysis finished successfully.");
  EXPECT_EQ(lines_[lines_.size() - 2], L"Analyzing: System Classification");
}

}  // namespace
}  // namespace nalo
