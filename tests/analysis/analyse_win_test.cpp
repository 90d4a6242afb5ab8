// The analysis driver over real scratch trees, owned by the test thread running a message loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "analysis/summary_status.h"
#include "core/text.h"
#include "definitions/definition_file_win.h"
#include "fileinfo/file_facts.h"
#include "platform/environment.h"
#include "platform/os_info.h"
#include "platform/unique_resource.h"
#include "platform/wow64_fs.h"
#include "support/message_loop_win.h"
#include "support/pe_builder.h"
#include "support/placed_files_win.h"
#include "support/registry_scratch_win.h"
#include "support/scan_tree_win.h"
#include "support/test_paths.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

using test::ExpectWow64;
using test::NativeFileSystem;
using test::PlacedFiles;
using test::VersionedX86Library;

struct Line {
  TProcessType type;
  std::wstring text1;
  bool operator==(const Line&) const = default;
};

std::string Show(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += std::to_string(l.type) + " " + WideToUtf8(l.text1) + "\n";
  return out;
}

std::wstring WithDelimiter(std::wstring folder) {
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  return folder;
}

class AnalyseWinTest : public ::testing::Test {
 protected:
  void TearDown() override {
    analyse_.reset();
    test::RemoveKeyTree(HKEY_CURRENT_USER, L"Software\\Nalowerk");
  }

  // A driver selecting only the file search, confined to the scratch tree.
  void Create() {
    analyse_.reset();
    analyse_ = std::make_unique<TAnalyse>(&definition_);
    analyse_->Settings().KeepStoredValues();
    TSearchFeatures files;
    files.Include(sfFiles);
    analyse_->Settings().SetFeatures(files);
    analyse_->SetFileSearchRoots({tree_.Root()});
    analyse_->OnProcess = [this](TProcessType type, const std::wstring& t1, const std::wstring&) {
      EXPECT_EQ(::GetCurrentThreadId(), owner_);
      lines_.push_back({type, t1});
      if (onLine_) onLine_(type);
      if (stopAt_ == type) {
        EXPECT_TRUE(analyse_->Stop());
      }
    };
    analyse_->OnFinished = [this](bool ok) {
      EXPECT_EQ(::GetCurrentThreadId(), owner_);
      finished_ = true;
      success_ = ok;
    };
  }

  void AddFile(int id, const std::wstring& name, const std::wstring& company) {
    TFile* f = definition_.Files().Add(id, name);
    ASSERT_NE(f, nullptr);
    if (!company.empty()) f->SetCompany(company);
  }

  // Fresh results for one more run.
  void ClearRun() {
    lines_.clear();
    finished_ = false;
    success_ = false;
  }

  // Index of the first line of that kind and text (letter case ignored); -1 when none.
  int IndexOf(TProcessType type, const std::wstring& text) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].type == type && SameText(lines_[i].text1, text)) return static_cast<int>(i);
    }
    return -1;
  }

  // File names of the recorded finds in record order.
  std::vector<std::wstring> RecordedNames() {
    std::vector<std::wstring> names;
    for (int i = 0; i < analyse_->Summary().GetCountOf(sumFile); ++i)
      names.push_back(analyse_->Summary().GetFileItem(i)->FileName());
    return names;
  }

  // The owner's message loop until the run has finished; a run that never finishes fails
  // the test after two minutes instead of hanging it.
  void RunToEnd() {
    if (!test::PumpMessagesUntil(finished_, 120000)) ADD_FAILURE() << "the run did not finish within two minutes";
  }

  void CopyIn(const std::wstring& from, const std::wstring& rel) {
    ASSERT_TRUE(::CopyFileW(from.c_str(), (tree_.Root() + rel).c_str(), FALSE)) << WideToUtf8(rel);
  }

  const DWORD owner_ = ::GetCurrentThreadId();
  test::ScanTree tree_;
  TDefinitionData definition_;
  std::unique_ptr<TAnalyse> analyse_;
  std::vector<Line> lines_;
  int stopAt_ = -1;
  std::function<void(TProcessType)> onLine_;  // called for each line after it is kept
  bool finished_ = false;
  bool success_ = false;
};

// The whole notification sequence of a run, for a tree of our own and for quick mode, where
// the native system folder's contents vary with the system: there the stable parts count.
TEST_F(AnalyseWinTest, NotificationSequenceOfARun) {
  struct Case {
    const char* name;
    bool files;
    bool quick;
  };
  const Case cases[] = {
      {"only files", true, false},
      {"files in quick mode", true, true},
      {"nothing selected", false, false},
  };
  const std::wstring probe = L"NaloSequenceProbe.dat";
  AddFile(1, probe, L"");
  tree_.File(probe);
  tree_.File(L"drivers\\" + probe);
  tree_.File(L"drivers\\other.txt");
  const std::wstring system = WithDelimiter(GetSystemDir());
  PlacedFiles placed;
  ASSERT_TRUE(placed.Place(system + probe));
  ASSERT_TRUE(placed.Place(system + L"drivers\\" + probe));
  // The folder behind the redirection of a 64-bit system, outside the quick search.
  if (IsWow64()) {
    ASSERT_TRUE(placed.Place(WithDelimiter(GetWindowsDir()) + L"SysWOW64\\" + probe));
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRun();
    Create();
    if (c.quick) {
      analyse_->SetFileSearchRoots({});
      analyse_->Settings().SetQuickSearch(true);
    }
    if (!c.files) {
      analyse_->Settings().SetFeatures(TSearchFeatures{});
      EXPECT_FALSE(analyse_->Start());
      EXPECT_TRUE(lines_.empty()) << Show(lines_);
      EXPECT_FALSE(finished_);
      EXPECT_EQ(psIdle, analyse_->Status());
      EXPECT_EQ(psInitialize, analyse_->LastStep());
      continue;
    }
    ASSERT_TRUE(analyse_->Start());
    RunToEnd();

    const std::wstring root = c.quick ? system : tree_.Root();
    ASSERT_GE(lines_.size(), 2u) << Show(lines_);
    EXPECT_EQ((Line{ptInformation, L"Searching for files..."}), lines_.front());
    EXPECT_EQ((Line{ptStopped, L"System analysis finished successfully."}), lines_.back());
    std::vector<std::wstring> found;
    std::vector<std::wstring> folders;
    for (size_t i = 1; i + 1 < lines_.size(); ++i) {
      const Line& l = lines_[i];
      if (l.type == ptFileFound) {
        found.push_back(UpperCase(l.text1));
      } else if (l.type == ptScanDirectory) {
        folders.push_back(UpperCase(l.text1));
        EXPECT_TRUE(StartsWithText(l.text1, root) && l.text1.size() > root.size()) << WideToUtf8(l.text1);
      } else {
        ADD_FAILURE() << "line " << i << ": " << l.type << " " << WideToUtf8(l.text1);
      }
    }
    std::vector<std::wstring> expectedFound = {UpperCase(root + probe), UpperCase(root + L"drivers\\" + probe)};
    std::sort(expectedFound.begin(), expectedFound.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expectedFound, found);
    // A folder is announced after the finds in it. Folder lines are skipped when the walk
    // outpaces the display; in our own tree the one folder is the step's last and always shown.
    const int driversFind = IndexOf(ptFileFound, root + L"drivers\\" + probe);
    const int driversLine = IndexOf(ptScanDirectory, root + L"drivers\\");
    EXPECT_GE(driversFind, 0);
    if (!c.quick || driversLine >= 0) {
      EXPECT_LT(driversFind, driversLine);
    }
    if (!c.quick) {
      EXPECT_EQ(std::vector<std::wstring>{UpperCase(root + L"drivers\\")}, folders);
    }
    EXPECT_TRUE(finished_);
    EXPECT_TRUE(success_);
    EXPECT_FALSE(analyse_->Canceled());
    EXPECT_EQ(psFinished, analyse_->LastStep());
    EXPECT_EQ(psIdle, analyse_->Status());
    EXPECT_EQ(2, analyse_->Summary().GetCountOf(sumFile));
  }
}

// The folder lines of a walk over many folders: skipped ones aside, they follow the walk's
// own order, none twice, each after the finds in it, and the walk's last folder is shown last,
// right before the end of the run. Every find is still reported.
TEST_F(AnalyseWinTest, FolderLinesFollowTheWalkAndEndWithItsLastFolder) {
  for (int a = 0; a < 40; ++a) {
    for (int b = 0; b < 10; ++b) tree_.Dir(L"a" + std::to_wstring(a) + L"\\b" + std::to_wstring(b));
    tree_.File(L"a" + std::to_wstring(a) + L"\\target.txt");
  }
  AddFile(1, L"target.txt", L"");

  // The walk's order of finished folders, as the file engine gives it on its own.
  std::vector<std::wstring> walked;
  {
    TCustomFileScanner engine(nullptr, false, true);
    engine.InitPath() = {tree_.Root()};
    engine.OnProceedDir = [&walked](const std::wstring& folder, bool&) { walked.push_back(UpperCase(folder)); };
    UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    engine.SetOnFinish([&done](TCustomScanner*) { ::SetEvent(done.get()); });
    ASSERT_TRUE(engine.Start());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done.get(), 120000)) << "the walk alone did not finish";
  }
  ASSERT_EQ(440u, walked.size());

  Create();
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  ASSERT_TRUE(success_);

  size_t next = 0;  // position in walked after the last folder line
  int folderLines = 0;
  int finds = 0;
  for (const Line& l : lines_) {
    if (l.type == ptFileFound) {
      ++finds;
      // The find's folder has not been shown yet.
      const std::wstring folder = UpperCase(l.text1.substr(0, l.text1.size() - std::wstring(L"target.txt").size()));
      const auto shownUpTo = walked.begin() + static_cast<long>(next);
      EXPECT_EQ(shownUpTo, std::find(walked.begin(), shownUpTo, folder)) << WideToUtf8(l.text1);
    } else if (l.type == ptScanDirectory) {
      ++folderLines;
      const auto at = std::find(walked.begin() + static_cast<long>(next), walked.end(), UpperCase(l.text1));
      ASSERT_NE(walked.end(), at) << "shown out of order or twice: " << WideToUtf8(l.text1);
      next = static_cast<size_t>(at - walked.begin()) + 1;
    }
  }
  EXPECT_EQ(40, finds);
  EXPECT_GE(folderLines, 1);

  ASSERT_GE(lines_.size(), 2u);
  const Line& beforeEnd = lines_[lines_.size() - 2];
  EXPECT_EQ(ptScanDirectory, beforeEnd.type);
  EXPECT_EQ(walked.back(), UpperCase(beforeEnd.text1));
  EXPECT_EQ((Line{ptStopped, L"System analysis finished successfully."}), lines_.back());
}

TEST_F(AnalyseWinTest, RunRecordsTheFileAndASecondRunStartsEmpty) {
  tree_.File(L"sub\\target.txt");
  tree_.File(L"sub\\ignored.txt");
  AddFile(1, L"TARGET.txt", L"");
  Create();
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  ASSERT_TRUE(success_);

  const std::wstring sub = tree_.Root() + L"sub\\";
  ASSERT_EQ(1, analyse_->Summary().GetCountOf(sumFile));
  const TFileSummary* item = analyse_->Summary().GetFileItem(0);
  EXPECT_EQ(L"target.txt", item->FileName());
  EXPECT_EQ(sub, item->Path());
  EXPECT_EQ(EmptyVersion, item->Version());
  EXPECT_EQ(L"---", item->ProductName());
  EXPECT_EQ(L"---", item->Company());
  EXPECT_EQ(L"---", item->Description());
  EXPECT_EQ(L"---", item->TargetPlatform());
  std::wstring date;
  ASSERT_TRUE(GetFileDateText(sub + L"target.txt", true, date));
  EXPECT_EQ(date, item->Date());
  // SHA-1 of the empty file.
  EXPECT_EQ(L"da39a3ee5e6b4b0d3255bfef95601890afd80709", item->HashValue());

  const std::vector<Line> first = lines_;
  ClearRun();
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_EQ(first, lines_) << Show(lines_);
  EXPECT_EQ(1, analyse_->Summary().GetCountOf(sumFile));
}

TEST_F(AnalyseWinTest, CancelDuringFileStepReportsBothLinesAndKeepsStep) {
  tree_.File(L"sub\\target.txt");
  tree_.Dir(L"sub2");
  AddFile(1, L"target.txt", L"");
  Create();
  stopAt_ = ptScanDirectory;
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();

  ASSERT_GE(lines_.size(), 4u) << Show(lines_);
  EXPECT_EQ((Line{ptInformation, L"Searching for files..."}), lines_.front());
  const std::vector<Line> tail(lines_.end() - 3, lines_.end());
  ASSERT_EQ(ptScanDirectory, tail[0].type) << Show(lines_);
  const std::vector<Line> stops(tail.begin() + 1, tail.end());
  const std::vector<Line> expectedStops = {
      {ptStopped, L"System analysis cancelled by the user."},
      {ptStopped, L"System analysis was not completed successfully."},
  };
  EXPECT_EQ(expectedStops, stops);
  // The walk does not wait for its folder lines: it may finish a folder more before it learns
  // of the stop, and that folder is still shown before the step ends.
  int folders = 0;
  for (const Line& l : lines_) folders += l.type == ptScanDirectory;
  EXPECT_GE(folders, 1) << Show(lines_);
  EXPECT_LE(folders, 2) << Show(lines_);
  EXPECT_FALSE(success_);
  EXPECT_TRUE(analyse_->Canceled());
  EXPECT_EQ(psFiles, analyse_->LastStep());
  EXPECT_EQ(psIdle, analyse_->Status());

  // The written settings name the step of the cancel; the files found before it are written.
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("NaloSysAnalyse");
  EXPECT_FALSE(analyse_->WriteToFile(pugi::xml_node(), TFileVersion(1.4)));
  ASSERT_TRUE(analyse_->WriteToFile(root, TFileVersion(1.4)));
  EXPECT_EQ(WideToUtf8(TProcessStepID::GetID(psFiles)), root.child("Settings").attribute("Step").value());
  ASSERT_TRUE(root.child("Files"));
  EXPECT_FALSE(root.child("Drivers"));
}

TEST_F(AnalyseWinTest, CompanyFilterAcceptsAndRejects) {
  // A system library whose version resource names its company.
  const std::wstring source = GetSystemDir() + L"\\kernel32.dll";
  std::wstring company;
  ASSERT_TRUE(GetCompanyName(source, company));
  ASSERT_FALSE(company.empty());

  struct Case {
    std::wstring name;
    std::wstring definitionCompany;
    bool copyLibrary;
    bool recorded;
  };
  const std::vector<Case> cases = {
      {L"same.dll", company, true, true},
      {L"upper.dll", UpperCase(company), true, true},
      {L"other.dll", company + L" Ltd", true, false},
      {L"nocompany.dll", L"", true, true},
      {L"noresource.txt", company, false, false},
      {L"plain.txt", L"", false, true},
  };
  int id = 1;
  for (const Case& c : cases) {
    if (c.copyLibrary)
      CopyIn(source, c.name);
    else
      tree_.File(c.name);
    AddFile(id++, c.name, c.definitionCompany);
  }
  Create();
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();

  for (const Case& c : cases) {
    const std::wstring full = tree_.Root() + c.name;
    int found = 0;
    for (const Line& l : lines_) found += l.type == ptFileFound && SameText(l.text1, full);
    int records = 0;
    for (int i = 0; i < analyse_->Summary().GetCountOf(sumFile); ++i)
      records += SameText(analyse_->Summary().GetFileItem(i)->FileName(), c.name);
    EXPECT_EQ(c.recorded ? 1 : 0, found) << WideToUtf8(c.name);
    EXPECT_EQ(c.recorded ? 1 : 0, records) << WideToUtf8(c.name);
  }
  for (int i = 0; i < analyse_->Summary().GetCountOf(sumFile); ++i) {
    const TFileSummary* item = analyse_->Summary().GetFileItem(i);
    if (!SameText(item->FileName(), L"same.dll")) continue;
    EXPECT_EQ(company, item->Company());
    EXPECT_EQ(L"x86", item->TargetPlatform());
    EXPECT_NE(EmptyVersion, item->Version());
    EXPECT_EQ(40u, item->HashValue().size());
  }
  // The filter answers directly as well.
  EXPECT_FALSE(analyse_->IsCompanyAccepted(fpX86, tree_.Root() + L"other.dll", L"other.dll"));
  EXPECT_TRUE(analyse_->IsCompanyAccepted(fpX86, tree_.Root() + L"upper.dll", L"upper.dll"));
  EXPECT_TRUE(analyse_->IsCompanyAccepted(fpNone, tree_.Root() + L"unknown.dll", L"unknown.dll"));
}

TEST_F(AnalyseWinTest, QuickModeSearchesTheNativeSystemFolderTree) {
  AddFile(1, L"kernel32.dll", L"");
  AddFile(2, L"fltmgr.sys", L"");
  Create();
  analyse_->SetFileSearchRoots({});
  analyse_->Settings().SetQuickSearch(true);
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  ASSERT_TRUE(success_);

  std::wstring system = UpperCase(GetSystemDir());
  if (system.empty() || system.back() != L'\\') system += L'\\';
  const bool wow64 = IsWOW64();
  bool kernel = false;
  bool driver = false;
  for (int i = 0; i < analyse_->Summary().GetCountOf(sumFile); ++i) {
    const TFileSummary* item = analyse_->Summary().GetFileItem(i);
    const std::wstring path = UpperCase(item->Path());
    EXPECT_TRUE(StartsWithText(path, system)) << WideToUtf8(path);
    EXPECT_EQ(std::wstring::npos, path.find(L"SYSWOW64")) << WideToUtf8(path);
    if (path == system && SameText(item->FileName(), L"kernel32.dll")) {
      kernel = true;
      // The native library, not the 32-bit one behind the redirection.
      EXPECT_EQ(wow64 ? L"x64" : L"x86", item->TargetPlatform());
    }
    if (path == system + L"DRIVERS\\" && SameText(item->FileName(), L"fltmgr.sys")) driver = true;
  }
  EXPECT_TRUE(kernel);
  EXPECT_TRUE(driver);
}

// A maker library for x86 lying in the native System32 does not belong there on a 64-bit
// system; on a 32-bit one System32 is its place.
TEST_F(AnalyseWinTest, MakerX86LibraryInTheNativeSystemFolderIsJudgedByPlatform) {
  std::wstring message;
  ASSERT_TRUE(LoadDefinitionFile(Utf8ToWide(test::ExecutableDir()) + L"Data.def", definition_, message))
      << WideToUtf8(message);
  const std::wstring name = L"JLinApi.dll";
  ASSERT_TRUE(IsMakerLibraryFile(name));
  ASSERT_NE(nullptr, definition_.Files().Find(name));
  const std::wstring system = WithDelimiter(GetSystemDir());
  PlacedFiles placed;
  ASSERT_TRUE(placed.Place(system + name, VersionedX86Library(2, 7, 0, 31)));

  Create();
  analyse_->SetFileSearchRoots({});
  analyse_->Settings().SetQuickSearch(true);
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  ASSERT_TRUE(success_);

  const TFileSummary* record = nullptr;
  for (int i = 0; i < analyse_->Summary().GetCountOf(sumFile); ++i) {
    const TFileSummary* item = analyse_->Summary().GetFileItem(i);
    if (SameText(item->FileName(), name) && SameText(item->Path(), system)) record = item;
  }
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(L"x86", record->TargetPlatform());
  EXPECT_EQ((TVersion{2, 7, 0, 31}), record->Version());

  const TOSPlatform os = analyse_->Settings().OSPlatform();
  if (ExpectWow64()) {
    EXPECT_EQ(op64Bit, os);
    EXPECT_EQ(kStatusPlatformMismatch, GetFileStatus(&definition_, *record, os));
  } else {
    EXPECT_EQ(op32Bit, os);
    EXPECT_EQ(kStatusIdentical, GetFileStatus(&definition_, *record, os));
  }
}

TEST_F(AnalyseWinTest, UpdateDefinitionIsIgnoredDuringARunAndTakesEffectWhenIdle) {
  tree_.File(L"first.txt");
  tree_.File(L"second.txt");
  AddFile(1, L"first.txt", L"");
  TDefinitionData other;
  ASSERT_NE(nullptr, other.Files().Add(1, L"second.txt"));
  Create();
  int tries = 0;
  onLine_ = [&](TProcessType type) {
    if (type != ptInformation && type != ptFileFound) return;
    ASSERT_EQ(psScanning, analyse_->Status());
    analyse_->UpdateDefinition(&other);
    EXPECT_EQ(&definition_, analyse_->Definition());
    ++tries;
  };
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_EQ(2, tries);
  EXPECT_EQ(&definition_, analyse_->Definition());
  EXPECT_EQ(std::vector<std::wstring>{L"first.txt"}, RecordedNames());

  // The next run still searches what the kept definition names.
  onLine_ = nullptr;
  ClearRun();
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_EQ(std::vector<std::wstring>{L"first.txt"}, RecordedNames());

  analyse_->UpdateDefinition(&other);
  EXPECT_EQ(&other, analyse_->Definition());
  ClearRun();
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_EQ(std::vector<std::wstring>{L"second.txt"}, RecordedNames());
}

TEST_F(AnalyseWinTest, RestartFromFinishHandlerKeepsTheWaitingScannerAlive) {
  tree_.File(L"sub\\target.txt");
  AddFile(1, L"target.txt", L"");
  Create();
  int runs = 0;
  // The finish arrives while the finished scanner's thread waits in its hand-over.
  analyse_->OnFinished = [this, &runs](bool ok) {
    EXPECT_TRUE(ok);
    if (++runs == 1)
      EXPECT_TRUE(analyse_->Start());
    else
      finished_ = true;
  };
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_EQ(2, runs);
  int found = 0;
  for (const Line& l : lines_) found += l.type == ptFileFound;
  EXPECT_EQ(2, found) << Show(lines_);
  EXPECT_EQ(1, analyse_->Summary().GetCountOf(sumFile));
}

TEST_F(AnalyseWinTest, FindsOutsideTheFileStepAreIgnored) {
  tree_.File(L"target.txt");
  AddFile(1, L"target.txt", L"");
  Create();
  analyse_->FileFound(tree_.Root(), L"target.txt");
  EXPECT_EQ(0, analyse_->Summary().GetCountOf(sumFile));
  EXPECT_TRUE(lines_.empty());
}

TEST_F(AnalyseWinTest, DestroyingDuringRunDoesNotHang) {
  for (int i = 0; i < 20; ++i) tree_.File(L"d" + std::to_wstring(i) + L"\\e\\target.txt");
  AddFile(1, L"target.txt", L"");
  Create();
  ASSERT_TRUE(analyse_->Start());
  analyse_.reset();  // waits for the scanner while serving its hand-overs
  EXPECT_FALSE(finished_);
}

TEST_F(AnalyseWinTest, StopWhileScannerWaitsForOwnerEndsTheRun) {
  for (int i = 0; i < 5; ++i) tree_.File(L"d" + std::to_wstring(i) + L"\\target.txt");
  AddFile(1, L"target.txt", L"");
  Create();
  stopAt_ = ptFileFound;
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_FALSE(success_);
  EXPECT_EQ(psFiles, analyse_->LastStep());
  EXPECT_EQ((Line{ptStopped, L"System analysis was not completed successfully."}), lines_.back());
}

// A handler that raises on the owner thread during a scanner's hand-over: the run cannot go
// on as if the call had been made, so it stops and ends as not completed, without claiming
// that the user cancelled it.
TEST_F(AnalyseWinTest, HandlerFailingInAHandOverEndsTheRunAsNotCompleted) {
  for (int i = 0; i < 5; ++i) tree_.File(L"d" + std::to_wstring(i) + L"\\target.txt");
  AddFile(1, L"target.txt", L"");
  Create();
  onLine_ = [](TProcessType type) {
    if (type == ptFileFound) throw std::runtime_error("handler failed");
  };
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_FALSE(success_);
  EXPECT_EQ(psIdle, analyse_->Status());
  EXPECT_EQ(-1, IndexOf(ptStopped, L"System analysis cancelled by the user.")) << Show(lines_);
  EXPECT_EQ((Line{ptStopped, L"System analysis was not completed successfully."}), lines_.back()) << Show(lines_);
  // The walk stopped before the other folders.
  EXPECT_LT(analyse_->Summary().GetCountOf(sumFile), 5) << Show(lines_);

  // The next run starts clean.
  ClearRun();
  onLine_ = nullptr;
  ASSERT_TRUE(analyse_->Start());
  RunToEnd();
  EXPECT_TRUE(success_);
  EXPECT_EQ(5, analyse_->Summary().GetCountOf(sumFile)) << Show(lines_);
}

}  // namespace
}  // namespace nalo
