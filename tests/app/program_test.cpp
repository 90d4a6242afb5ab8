/*
 * Tests the program's entry point and the built program as a whole. RunProgram gets an
 * administrator gate whose four probes all refuse and count their calls. WatchModal catches the
 * refusal's modal window, records its class, child texts and buttons, and presses OK. VistaFlag
 * selects between the two kinds of message shown. The last test starts the real executable as its
 * own process, checks the welcome page and the window's taskbar styles, then closes it and expects
 * exit code 0.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/afx_tools.h"
#include "app/main_form.h"
#include "app/message_dialog.h"
#include "platform/unique_resource.h"
#include "tests/app/window_watch.h"
#include "tests/app/vista_flag.h"
#include "tests/support/wizard_remote_win.h"

namespace nalo {
namespace {

using test::SeenWindow;

using test::VistaFlag;

// Every probe adds one to asked, so a test can check that all four ran. The answers are: Windows
// NT, not an Administrators member, not WOW64, and the machine key cannot be created.
TAdminGateProbes RefusingGate(int& asked) {
  TAdminGateProbes gate;
  gate.IsWindowsNT = [&asked] { ++asked; return true; };
  gate.IsAdministratorsMember = [&asked] { ++asked; return false; };
  gate.IsWOW64 = [&asked] { ++asked; return false; };
  gate.CanCreateMachineKey = [&asked](bool) { ++asked; return false; };
  return gate;
}

// Falls back to posting WM_CLOSE when no OK button is found, so the watched modal still ends.
void PressOk(const SeenWindow& seen) {
  for (const auto& b : test::PushButtonsOf(seen.children)) {
    if (test::StripAmpersands(b.text) == L"OK") return test::Press(b);
  }
  ::PostMessageW(seen.window, WM_CLOSE, 0, 0);
}

// The main window is made of the control layer's own windows; none exists before it is made.
bool MainWindowClassRegistered() {
  WNDCLASSEXW cls{};
  // GetClassInfoExW needs cbSize set to the structure's size.
  cls.cbSize = sizeof(cls);
  return ::GetClassInfoExW(::GetModuleHandleW(nullptr), L"NaloWinControl", &cls) != FALSE;
}

TEST(RunProgram, RefusalOnVistaIsAnErrorTaskDialogAndNoWindow) {
  VistaFlag vista(true);
  int asked = 0;
  SeenWindow seen;
  // A null class name makes the watch accept whatever class appears; the class is then checked to
  // be the standard dialog class #32770 used by task dialogs.
  const int exitCode = test::WatchModal(nullptr, L"Nalowerk Information", seen, PressOk, [&] {
    return RunProgram(::GetModuleHandleW(nullptr), SW_SHOWNORMAL, RefusingGate(asked));
  });
  EXPECT_EQ(exitCode, 0);
  // All four probes were asked, once each.
  EXPECT_EQ(asked, 4);
  ASSERT_NE(seen.window, nullptr);
  EXPECT_EQ(seen.className, L"#32770");
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"Administrator privileges are required!"));
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"Administrator privileges are required to use this program."));
  const auto buttons = test::PushButtonsOf(seen.children);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].text, L"OK");
  EXPECT_FALSE(MainWindowClassRegistered());
}

TEST(RunProgram, RefusalBeforeVistaShowsTheTextOnly) {
  VistaFlag vista(false);
  int asked = 0;
  SeenWindow seen;
  // Before Vista the refusal must come in the program's own message dialog class.
  const int exitCode = test::WatchModal(kMessageDialogClassName, L"Nalowerk Information", seen, PressOk, [&] {
    return RunProgram(::GetModuleHandleW(nullptr), SW_SHOWNORMAL, RefusingGate(asked));
  });
  EXPECT_EQ(exitCode, 0);
  ASSERT_NE(seen.window, nullptr);
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"Administrator privileges are required to use this program."));
  EXPECT_FALSE(test::AnyChildShows(seen.children, L"Administrator privileges are required!"));
  EXPECT_FALSE(MainWindowClassRegistered());
}

// The path CMake gives, as Wine sees a Linux path: on drive Z:.
std::wstring ProgramPath() { return test::WinePathOf(NALO_PROGRAM_EXE); }

TEST(Program, ShowsItsWindowWithVersionAndEndsWithZero) {
  test::ResetProgramSettings(true);
  test::RemoteWizard program;
  std::wstring problem;
  ASSERT_TRUE(program.Start(ProgramPath(), problem)) << std::string(problem.begin(), problem.end());
  ASSERT_TRUE(program.WaitForPage(L"1. Welcome"));
  EXPECT_NE(program.Find(L"Static", L"Version 2.0.0.001"), nullptr);
  EXPECT_NE(program.Find(L"Static", L"Copyright \u00a9 2026 Nalowerk GmbH"), nullptr);
  // Its own taskbar button: not owned, an application window.
  EXPECT_EQ(::GetWindow(program.Window(), GW_OWNER), nullptr);
  // WS_EX_APPWINDOW together with no owner gives the window a taskbar button of its own.
  EXPECT_TRUE(::GetWindowLongPtrW(program.Window(), GWL_EXSTYLE) & WS_EX_APPWINDOW);

  ::PostMessageW(program.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(60000), 0);
  test::RemoveProgramSettings();
}

}  // namespace
}  // namespace nalo
