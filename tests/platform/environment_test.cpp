/*
 * Checks the folder helpers against the running system: special folder paths, the Windows, system,
 * inf and documents folders, the list of fixed drives, and names for analysis files. Special
 * folder paths come without a trailing separator, while the directory helpers end in one. A
 * ScratchFolder in the temporary folder gives MakeAnalysisFileName a real place to write, and
 * ExpectAnalysisName checks the shape of every name returned.
 */
#include "platform/environment.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

TEST(Environment, FolderPathsExistWithoutTrailingSeparator) {
  const TSpecialFolder folders[] = {sfDesktop,       sfPrograms,           sfPersonal,
                                    sfDocuments,     sfFavorites,          sfStartMenu,
                                    sfDesktopDirectory, sfTemplates,       sfApplicationData,
                                    sfLocalApplicationData, sfCommonApplicationData, sfSystem,
                                    sfProgramFiles,  sfMyPictures,         sfCommonProgramFiles,
                                    sfCommonDocuments, sfMyMusic,          sfStartup,
                                    sfSendTo,        sfRecent};
  for (TSpecialFolder f : folders) {
    const std::wstring path = Environment::GetFolderPath(f);
    SCOPED_TRACE(std::to_string(f) + " " + Narrow(path));
    ASSERT_FALSE(path.empty());
    EXPECT_NE(L'\\', path.back());
    EXPECT_LT(path.size(), static_cast<size_t>(MAX_PATH));
    EXPECT_TRUE(FolderExists(path));
  }
  EXPECT_EQ(Environment::GetFolderPath(sfPersonal), Environment::GetFolderPath(sfDocuments));
  // The two differ only in the trailing backslash that GetSystemDir adds.
  EXPECT_EQ(GetSystemDir(), Environment::GetFolderPath(sfSystem) + L"\\");
}

TEST(Environment, FoldersWithoutSourceAreEmpty) {
  EXPECT_EQ(L"", Environment::GetFolderPath(sfMyComputer));
  // Values just below the range and exactly at kSpecialFolderCount give an empty path.
  EXPECT_EQ(L"", Environment::GetFolderPath(static_cast<TSpecialFolder>(-1)));
  EXPECT_EQ(L"", Environment::GetFolderPath(static_cast<TSpecialFolder>(kSpecialFolderCount)));
}

TEST(Environment, WindowsAndSystemFolders) {
  const std::wstring system = GetSystemDir();
  const std::wstring windows = GetWindowsDir();
  ASSERT_GT(system.size(), 3u);
  ASSERT_GT(windows.size(), 3u);
  EXPECT_EQ(L'\\', system.back());
  EXPECT_EQ(L'\\', windows.back());
  EXPECT_TRUE(StartsWithText(system, windows));
  EXPECT_EQ(windows + L"inf\\", GetInfDir());
  EXPECT_TRUE(FolderExists(GetInfDir()));
  EXPECT_EQ(system[0], GetSystemDriveLetter());
  EXPECT_TRUE(IsWindowsDrive(windows[0]));
  EXPECT_FALSE(IsWindowsDrive(static_cast<wchar_t>(std::towlower(windows[0]))));  // exact, no case folding
  EXPECT_FALSE(IsWindowsDrive(L'Q'));
  EXPECT_FALSE(IsWindowsDrive(L'\0'));

  const std::wstring documents = GetDocumentsDir();
  ASSERT_FALSE(documents.empty());
  EXPECT_EQ(L'\\', documents.back());
  EXPECT_TRUE(FolderExists(documents));
}

TEST(Environment, FixedDrivesAreAppended) {
  std::vector<std::wstring> list{L"kept"};
  // The texts are appended after what the list already holds, as the untouched first entry shows.
  ASSERT_TRUE(GetFixedDriveTexts(list));
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(L"kept", list[0]);
  bool hasC = false;
  for (size_t i = 1; i < list.size(); ++i) {
    const std::wstring& line = list[i];
    std::printf("fixed drive: %s\n", Narrow(line).c_str());
    SCOPED_TRACE(Narrow(line));
    // The shortest line accepted is "C: []": a letter, ": [", and the closing bracket.
    ASSERT_GE(line.size(), 5u);
    EXPECT_TRUE(line[0] >= L'A' && line[0] <= L'Z');
    EXPECT_EQ(L": [", line.substr(1, 3));
    EXPECT_EQ(L']', line.back());
    if (line.rfind(L"C: [", 0) == 0) hasC = true;
  }
  EXPECT_TRUE(hasC);
  std::vector<std::wstring> fresh;
  EXPECT_TRUE(GetFixedDriveTexts(fresh));
  // An empty list gets the same number of drive texts, so the count does not depend on what the
  // list held before.
  EXPECT_EQ(list.size() - 1, fresh.size());
}

// A scratch folder in the temporary folder, removed with its files.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folders.
    path_ = std::wstring(temp) + L"NaloEnv" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    WIN32_FIND_DATAW data;
    // Only files directly inside the folder are deleted, which covers the single file the tests
    // create.
    UniqueFind find(::FindFirstFileW((path_ + L"*").c_str(), &data));
    if (find) {
      do {
        ::DeleteFileW((path_ + data.cFileName).c_str());
      } while (::FindNextFileW(find.get(), &data));
    }
    // The search handle is closed before the folder is removed so that it no longer refers to the
    // folder.
    find.reset();
    ::RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// "Analysis yyyy-mm-dd hh-nn-ssZ.xml" with plausible fields.
void ExpectAnalysisName(const std::wstring& folder, const std::wstring& name) {
  SCOPED_TRACE(Narrow(name));
  // 33 is the length of "Analysis 0000-00-00 00-00-00Z.xml": 9 for "Analysis ", 10 for the date, 1
  // space, 8 for the time, 1 for "Z" and 4 for ".xml".
  ASSERT_EQ(folder.size() + 33, name.size());
  ASSERT_EQ(folder, name.substr(0, folder.size()));
  const std::wstring file = name.substr(folder.size());
  const std::wstring shape = L"Analysis 0000-00-00 00-00-00Z.xml";
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == L'0') {
      EXPECT_TRUE(std::iswdigit(file[i])) << i;
    } else {
      EXPECT_EQ(shape[i], file[i]) << i;
    }
  }
  // The month sits at offsets 14-15, after "Analysis " and the year with its dash; the hour sits
  // at 20-21, after the day and the space.
  const int month = std::stoi(file.substr(14, 2));
  const int hour = std::stoi(file.substr(20, 2));
  EXPECT_TRUE(month >= 1 && month <= 12);
  EXPECT_TRUE(hour >= 0 && hour <= 23);
}

TEST(Environment, AnalysisFileNames) {
  ScratchFolder scratch;
  const std::wstring name = MakeAnalysisFileName(scratch.path());
  ExpectAnalysisName(scratch.path(), name);
  // The name is one the file system takes.
  UniqueFileHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  // CREATE_NEW would fail on an existing file, so success also shows that the returned name was
  // free.
  EXPECT_TRUE(file);
  file.reset();

  const std::wstring missing = scratch.path() + L"missing\\";
  EXPECT_EQ(L"", MakeAnalysisFileName(missing));
  EXPECT_EQ(L"", MakeAnalysisFileName(L""));
  EXPECT_EQ(L"", MakeAnalysisFileName(std::wstring(40000, L'x')));

  ExpectAnalysisName(scratch.path(), AnalysisFileNameIn(scratch.path()));
  // AnalysisFileNameIn falls back to the Documents folder wherever MakeAnalysisFileName gives no
  // name.
  ExpectAnalysisName(GetDocumentsDir(), AnalysisFileNameIn(missing));
  ExpectAnalysisName(GetDocumentsDir(), AnalysisFileNameIn(L""));
  ExpectAnalysisName(GetDocumentsDir(), DefaultAnalysisFileName());

  // A folder given without its separator still gets the file inside it.
  std::wstring bare = scratch.path();
  bare.pop_back();
  // The name returned for the bare folder still starts with scratch.path(), separator included.
  ExpectAnalysisName(scratch.path(), MakeAnalysisFileName(bare));
}

}  // namespace
}  // namespace nalo
