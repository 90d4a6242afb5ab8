// The real program driven from this process through its windows' messages, as a user would
// go through it: licence, welcome, features, drives, a run over a tree on drive N:, summary,
// finish and the analysis file read back.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_keys.h"
#include "report/analysis_reader.h"
#include "definitions/definition_file_win.h"
#include "platform/unique_resource.h"
#include "tests/support/demo_tree_win.h"
#include "tests/support/loopback_http_server_win.h"
#include "tests/support/scan_tree_win.h"
#include "tests/support/wizard_remote_win.h"

namespace nalo {
namespace {

using test::RemoteWizard;

std::wstring ProgramPath() { return test::WinePathOf(NALO_PROGRAM_EXE); }

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

class MainFormProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = L"N:\\wizard-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    test::RemoveTree(root_);
    ASSERT_TRUE(test::WriteDemoTree(root_));
  }
  void TearDown() override {
    test::RemoveTree(root_);
    test::RemoveProgramSettings();
  }

  void Start(RemoteWizard& wizard) {
    std::wstring problem;
    ASSERT_TRUE(wizard.Start(ProgramPath(), problem)) << std::string(problem.begin(), problem.end());
  }

  // On the drive page: quick search off, only drive N: chosen.
  void ChooseDriveN(RemoteWizard& wizard) {
    const HWND quick = wizard.FindOnPage(L"Button");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(StartsWith(wizard.Text(quick), L"Quick analysis ("), true);
    wizard.SetCheck(quick, false);
    const HWND drives = wizard.FindOnPage(L"ListBox");
    ASSERT_NE(drives, nullptr);
    ASSERT_TRUE(::IsWindowEnabled(drives));
    int driveN = -1;
    for (int i = 0; i < wizard.ListCount(drives); ++i) {
      if (StartsWith(wizard.ListText(drives, i), L"N:")) driveN = i;
      if (wizard.ListChecked(drives, i)) wizard.ClickListCheck(drives, i);
    }
    ASSERT_GE(driveN, 0) << "drive N: is not offered";
    EXPECT_FALSE(wizard.ButtonEnabled(L"&Start"));  // no drive chosen
    wizard.ClickListCheck(drives, driveN);
    EXPECT_TRUE(wizard.ListChecked(drives, driveN));
    EXPECT_TRUE(wizard.ButtonEnabled(L"&Start"));
  }

  std::wstring root_;
};

TEST_F(MainFormProgramTest, FirstStartLicenceRunSummaryAndFinishWriteAVerifiedFile) {
  test::ResetProgramSettings(false);
  RemoteWizard wizard;
  Start(wizard);
  ASSERT_TRUE(wizard.WaitForPage(L"0. EULA"));
  // Decline is chosen; Next shows but is disabled until the licence is accepted.
  const HWND accept = wizard.Find(L"Button", L"I accept the terms in the license agreement");
  const HWND decline = wizard.Find(L"Button", L"I do NOT accept the terms in the license agreement");
  ASSERT_NE(accept, nullptr);
  ASSERT_NE(decline, nullptr);
  EXPECT_TRUE(wizard.Checked(decline));
  EXPECT_TRUE(wizard.ButtonVisible(L"&Next >"));
  EXPECT_FALSE(wizard.ButtonEnabled(L"&Next >"));
  EXPECT_FALSE(wizard.ButtonVisible(L"< &Back"));
  const HWND licence = wizard.FindOnPage(L"RichEdit20W");
  ASSERT_NE(licence, nullptr);
  EXPECT_NE(wizard.Text(licence).find(L"Nalowerk GmbH"), std::wstring::npos);
  wizard.SetCheck(decline, false);
  wizard.SetCheck(accept, true);
  EXPECT_TRUE(wizard.ButtonEnabled(L"&Next >"));
  wizard.SetCheck(accept, false);
  wizard.SetCheck(decline, true);
  EXPECT_FALSE(wizard.ButtonEnabled(L"&Next >"));
  wizard.SetCheck(decline, false);
  wizard.SetCheck(accept, true);
  ASSERT_TRUE(wizard.PressButton(L"&Next >"));

  ASSERT_TRUE(wizard.WaitForPage(L"1. Welcome"));
  EXPECT_NE(wizard.Find(L"Static", L"Version 2.0.0.001"), nullptr);
  bool definitionShown = false;  // the version, then the file date in the user's format
  for (int i = 0; HWND label = wizard.FindOnPage(L"Static", i); ++i) {
    if (StartsWith(wizard.Text(label), L"Version 2.0.0.005 - ")) definitionShown = true;
  }
  EXPECT_TRUE(definitionShown);
  EXPECT_FALSE(wizard.ButtonEnabled(L"< &Back"));
  ASSERT_TRUE(wizard.PressButton(L"&Next >"));

  ASSERT_TRUE(wizard.WaitForPage(L"2. Select Features"));
  const HWND features = wizard.FindOnPage(L"ListBox");
  ASSERT_NE(features, nullptr);
  ASSERT_EQ(wizard.ListCount(features), 5);
  EXPECT_TRUE(wizard.ListChecked(features, 0));
  // Unchecking every feature disables Next; checking one enables it again.
  wizard.ClickListCheck(features, 0);
  EXPECT_FALSE(wizard.ListChecked(features, 0));
  EXPECT_FALSE(wizard.ButtonEnabled(L"&Next >"));
  wizard.ClickListCheck(features, 0);
  EXPECT_TRUE(wizard.ButtonEnabled(L"&Next >"));
  // The run below searches files only.
  for (int i = 1; i < wizard.ListCount(features); ++i) {
    if (wizard.ListChecked(features, i)) wizard.ClickListCheck(features, i);
    EXPECT_FALSE(wizard.ListChecked(features, i));
  }
  // Escape does nothing; Enter presses the default button, Next.
  ::PostMessageW(features, WM_KEYDOWN, VK_ESCAPE, 0);
  ::PostMessageW(features, WM_KEYUP, VK_ESCAPE, 0);
  ::Sleep(500);
  EXPECT_TRUE(wizard.Running());
  EXPECT_EQ(wizard.ActivePage(), L"2. Select Features");
  ::PostMessageW(features, WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessageW(features, WM_KEYUP, VK_RETURN, 0);

  ASSERT_TRUE(wizard.WaitForPage(L"3. Select Drives"));
  ChooseDriveN(wizard);
  ASSERT_TRUE(wizard.PressButton(L"&Start"));

  ASSERT_TRUE(wizard.WaitForPage(L"4. System Analysis"));
  const HWND memo = wizard.FindOnPage(L"RichEdit20W");
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(wizard.WaitForText(memo, L"System analysis finished successfully.", 180000)) << "memo: " << "";
  const std::wstring lines = wizard.Text(memo);
  EXPECT_TRUE(StartsWith(lines, L"System analysis started..."));
  for (const test::DemoFile& file : test::DemoFiles()) {
    EXPECT_NE(lines.find(L"File '" + root_ + file.relativePath + L"' found"), std::wstring::npos);
  }
  EXPECT_TRUE(wizard.ButtonVisible(L"&Close"));
  ASSERT_TRUE(wizard.PressButton(L"&Next >"));

  ASSERT_TRUE(wizard.WaitForPage(L"5. Summary"));
  const HWND tabs = wizard.FindOnPage(L"SysTabControl32");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 1);  // only the Files tab
  const HWND list = wizard.FindOnPage(L"SysListView32");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(test::DemoFiles().size()));
  ASSERT_TRUE(wizard.PressButton(L"&Next >"));

  ASSERT_TRUE(wizard.WaitForPage(L"6. Finished"));
  EXPECT_FALSE(wizard.ButtonEnabled(L"&Next >"));
  const HWND save = wizard.Find(L"Button", L"Save the analysis data");
  ASSERT_NE(save, nullptr);
  wizard.SetCheck(save, true);
  const HWND name = wizard.FindOnPage(L"Edit");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(::IsWindowEnabled(name));

  // A place that cannot be written: the user is told, and the page stays for another choice.
  wizard.SetText(name, root_ + L"no such folder\\analysis.xml");
  ASSERT_TRUE(wizard.PostPressButton(L"&Finish"));
  const HWND problem = wizard.WaitForDialog();
  ASSERT_NE(problem, nullptr);
  EXPECT_NE(wizard.DialogText(problem).find(L"The analysis file could not be written"), std::wstring::npos);
  EXPECT_TRUE(wizard.PressDialogButton(problem, L"OK"));
  for (int i = 0; i < 100 && ::IsWindow(problem); ++i) ::Sleep(50);
  EXPECT_TRUE(wizard.Running());
  EXPECT_EQ(wizard.ActivePage(), L"6. Finished");

  const std::wstring target = root_ + L"analysis.xml";
  wizard.SetText(name, target);
  ASSERT_TRUE(wizard.PostPressButton(L"&Finish"));
  EXPECT_EQ(wizard.WaitForExit(60000), 0);

  TAnalysisFileContent content;
  std::wstring error;
  ASSERT_TRUE(LoadAnalysisFile(target, content, error)) << std::string(error.begin(), error.end());
  EXPECT_EQ(content.programVersion, L"2.0.0.001");
  EXPECT_EQ(content.summary.GetCountOf(sumFile), static_cast<int>(test::DemoFiles().size()));
  std::string bytes;
  ASSERT_TRUE(ReadAnalysisFileBytes(target, bytes, error));
  TChecksumCheck check;
  ASSERT_TRUE(CheckAnalysisChecksum(bytes, kDefaultChecksumKey, check, error));
  EXPECT_TRUE(check.ok);

  // The second start skips the licence.
  RemoteWizard again;
  Start(again);
  EXPECT_TRUE(again.WaitForPage(L"1. Welcome"));
  ::PostMessageW(again.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(again.WaitForExit(60000), 0);
}

TEST_F(MainFormProgramTest, ClosingDuringARunAsksAndNoKeepsTheRun) {
  // Enough folders that the run is still going when the close request is handled, each with a
  // file of the definition under a long name: the memo's lines run past the 30,000 characters
  // an edit control takes by default.
  const std::wstring longName(150, L'x');
  std::vector<std::wstring> found;
  ::CreateDirectoryW((root_ + L"bulk").c_str(), nullptr);
  for (int i = 0; i < 200; ++i) {
    const std::wstring folder = root_ + L"bulk\\" + std::to_wstring(i) + longName;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    found.push_back(folder + L"\\canusb_fw.bin");
    UniqueFileHandle file(::CreateFileW(found.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(static_cast<bool>(file));
  }
  test::ResetProgramSettings(true);
  RemoteWizard wizard;
  Start(wizard);
  ASSERT_TRUE(wizard.WaitForPage(L"1. Welcome"));
  ASSERT_TRUE(wizard.PressButton(L"&Next >"));
  ASSERT_TRUE(wizard.WaitForPage(L"2. Select Features"));
  ASSERT_TRUE(wizard.PressButton(L"&Next >"));
  ASSERT_TRUE(wizard.WaitForPage(L"3. Select Drives"));
  ChooseDriveN(wizard);
  // The close request lies behind the click in the program's queue: it comes while the run goes.
  ASSERT_TRUE(wizard.PostPressButton(L"&Start"));
  ::PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
  HWND question = wizard.WaitForDialog();
  ASSERT_NE(question, nullptr);
  EXPECT_NE(wizard.DialogText(question).find(L"Cancel current system analysis?"), std::wstring::npos);
  EXPECT_TRUE(wizard.PressDialogButton(question, L"No"));
  for (int i = 0; i < 100 && ::IsWindow(question); ++i) ::Sleep(50);
  const HWND memo = wizard.FindOnPage(L"RichEdit20W");
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(wizard.WaitForText(memo, L"System analysis finished successfully.", 180000));
  const std::wstring lines = wizard.Text(memo);
  EXPECT_EQ(lines.find(L"cancelled"), std::wstring::npos);
  EXPECT_GT(lines.size(), 30000u);
  for (const std::wstring& path : found) EXPECT_NE(lines.find(L"File '" + path + L"' found"), std::wstring::npos);
  EXPECT_TRUE(wizard.Running());

  // Yes ends the run and the program.
  ASSERT_TRUE(wizard.PressButton(L"< &Back"));
  ASSERT_TRUE(wizard.WaitForPage(L"3. Select Drives"));
  ASSERT_TRUE(wizard.PostPressButton(L"&Start"));
  ::PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
  question = wizard.WaitForDialog();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(wizard.PressDialogButton(question, L"Yes"));
  EXPECT_EQ(wizard.WaitForExit(60000), 0);
}

// The update server of the machine (HKLM, the program's registry view) for a test's lifetime;
// the per-user definition files an update may have written are removed afterwards.
class ScopedUpdateServer {
 public:
  explicit ScopedUpdateServer(const std::wstring& address) {
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key_.put(), nullptr) ==
        ERROR_SUCCESS) {
      ::RegSetValueExW(key_.get(), L"UpdateServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(address.c_str()),
                       static_cast<DWORD>((address.size() + 1) * sizeof(wchar_t)));
    }
  }
  ~ScopedUpdateServer() {
    if (key_) ::RegDeleteValueW(key_.get(), L"UpdateServer");
    TDefFileInfo info;
    LocateDefinitionFile(info);
    if (info.sLocalPath.empty()) return;
    WIN32_FIND_DATAW found{};
    UniqueFind find(::FindFirstFileW((info.sLocalPath + L"Data.def*").c_str(), &found));
    if (!find) return;
    do {
      ::DeleteFileW((info.sLocalPath + found.cFileName).c_str());
    } while (::FindNextFileW(find.get(), &found));
  }

 private:
  static constexpr wchar_t kKey[] = L"SOFTWARE\\Nalowerk\\NALO-ZerArez\\2.0";
  UniqueHkey key_;
};

TEST_F(MainFormProgramTest, WelcomePageRunsTheUpdateAndClosingAsksFirst) {
  test::LoopbackHttpServer server([](const test::HttpRequestSeen&) { return test::HttpAnswer::Silent(); });
  ASSERT_NE(server.Port(), 0);
  ScopedUpdateServer setting(server.BaseUrl());
  test::ResetProgramSettings(true, true);
  RemoteWizard wizard;
  Start(wizard);
  ASSERT_TRUE(wizard.WaitForPage(L"1. Welcome"));
  ASSERT_TRUE(server.WaitForRequests(1, 30000));
  EXPECT_FALSE(wizard.ButtonEnabled(L"&Next >"));  // while the check runs

  // Closing asks first; No keeps the window and asks nothing more.
  ::PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
  const HWND question = wizard.WaitForDialog();
  ASSERT_NE(question, nullptr);
  EXPECT_NE(wizard.DialogText(question).find(L"Cancel update process?"), std::wstring::npos);
  EXPECT_TRUE(wizard.PressDialogButton(question, L"No"));
  for (int i = 0; i < 100 && ::IsWindow(question); ++i) ::Sleep(50);
  EXPECT_EQ(wizard.WaitForDialog(1000), nullptr);
  EXPECT_TRUE(wizard.Running());

  // Switching automatic updates off ends the check: Next can be used again.
  const HWND autoUpdates = wizard.Find(L"Button", L"Update automatically");
  ASSERT_NE(autoUpdates, nullptr);
  EXPECT_TRUE(wizard.Checked(autoUpdates));
  wizard.SetCheck(autoUpdates, false);
  EXPECT_TRUE(wizard.ButtonEnabled(L"&Next >"));
  ::PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(wizard.WaitForExit(30000), 0);
}

// Without an update server the check at start-up says nothing; ticking automatic updates is
// the user asking for a check, and that is answered in one sentence.
TEST_F(MainFormProgramTest, AMissingUpdateServerIsToldOnlyWhenTheUserAsks) {
  test::ResetProgramSettings(true, true);
  RemoteWizard wizard;
  Start(wizard);
  ASSERT_TRUE(wizard.WaitForPage(L"1. Welcome"));
  EXPECT_EQ(wizard.WaitForDialog(2000), nullptr);
  const HWND autoUpdates = wizard.Find(L"Button", L"Update automatically");
  ASSERT_NE(autoUpdates, nullptr);
  wizard.SetCheck(autoUpdates, false);
  wizard.SetCheck(autoUpdates, true);
  const HWND told = wizard.WaitForDialog();
  ASSERT_NE(told, nullptr);
  EXPECT_NE(wizard.DialogText(told).find(L"No update server is configured."), std::wstring::npos);
  EXPECT_TRUE(wizard.PressDialogButton(told, L"OK"));
  for (int i = 0; i < 100 && ::IsWindow(told); ++i) ::Sleep(50);
  EXPECT_TRUE(wizard.ButtonEnabled(L"&Next >"));
  ::PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(wizard.WaitForExit(30000), 0);
}

TEST_F(MainFormProgramTest, ANewerDefinitionFromTheServerShowsOnTheWelcomePage) {
  test::LoopbackHttpServer server([](const test::HttpRequestSeen&) {
    return test::HttpAnswer::Ok(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NaloZerArez FormatVersion=\"1\" FileVersion=\"2.0.0.9\">"
        "<Files><File Id=\"1\" Name=\"served.dll\"/></Files></NaloZerArez>\n");
  });
  ASSERT_NE(server.Port(), 0);
  ScopedUpdateServer setting(server.BaseUrl());
  test::ResetProgramSettings(true, true);
  RemoteWizard wizard;
  Start(wizard);
  ASSERT_TRUE(wizard.WaitForPage(L"1. Welcome"));
  // The update timer collects the result within a few seconds.
  bool shown = false;
  for (int i = 0; i < 300 && !shown; ++i) {
    shown = wizard.Find(L"Static", L"Version 2.0.0.009") != nullptr;
    if (!shown) ::Sleep(100);
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(wizard.ButtonEnabled(L"&Next >"));
  ::PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(wizard.WaitForExit(30000), 0);
}

}  // namespace
}  // namespace nalo
