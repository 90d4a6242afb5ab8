#include "app/program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/afx_tools.h"
#include "app/main_window.h"
#include "app/message_dialog.h"
#include "platform/unique_resource.h"
#include "tests/app/window_watch.h"
#include "tests/app/vista_flag.h"

namespace nalo {
namespace {

using test::SeenWindow;

using test::VistaFlag;

TAdminGateProbes RefusingGate(int& asked) {
  TAdminGateProbes gate;
  gate.IsWindowsNT = [&asked] { ++asked; return true; };
  gate.IsAdministratorsMember = [&asked] { ++asked; return false; };
  gate.IsWOW64 = [&asked] { ++asked; return false; };
  gate.CanCreateMachineKey = [&asked](bool) { ++asked; return false; };
  return gate;
}

void PressOk(const SeenWindow& seen) {
  for (const auto& b : test::PushButtonsOf(seen.children)) {
    if (test::StripAmpersands(b.text) == L"OK") return test::Press(b);
  }
  ::PostMessageW(seen.window, WM_CLOSE, 0, 0);
}

bool MainWindowClassRegistered() {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  return ::GetClassInfoExW(::GetModuleHandleW(nullptr), kMainWindowClassName, &cls) != FALSE;
}

TEST(RunProgram, RefusalOnVistaIsAnErrorTaskDialogAndNoWindow) {
  VistaFlag vista(true);
  int asked = 0;
  SeenWindow seen;
  const int exitCode = test::WatchModal(nullptr, L"Nalowerk Information", seen, PressOk, [&] {
    return RunProgram(::GetModuleHandleW(nullptr), SW_SHOWNORMAL, RefusingGate(asked));
  });
  EXPECT_EQ(exitCode, 0);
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
std::wstring ProgramPath() {
  std::string path = NALO_PROGRAM_EXE;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::wstring wide(path.begin(), path.end());
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

TEST(Program, ShowsItsWindowWithVersionAndEndsWithZero) {
  std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info))
      << "cannot start " << NALO_PROGRAM_EXE << ", error " << ::GetLastError();
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);

  const HWND window = test::WaitForWindow(kMainWindowClassName, L"NALO System Information", 60000, info.dwProcessId);
  if (!window) {
    ::TerminateProcess(process.get(), 1);
    FAIL() << "the program's window did not appear";
  }
  EXPECT_EQ(test::TextOf(::GetDlgItem(window, kMainVersionId)), L"Version 2.0.0.001");
  EXPECT_EQ(test::TextOf(::GetDlgItem(window, kMainGenerationId)).rfind(L"Windows generation: Windows", 0), 0u);
  const char* expectWow64 = std::getenv("NALO_EXPECT_WOW64");
  const bool wow64 = !(expectWow64 && std::string(expectWow64) == "0");
  EXPECT_EQ(test::TextOf(::GetDlgItem(window, kMainPlatformId)),
            wow64 ? L"Operating system platform: 64-bit" : L"Operating system platform: 32-bit");
  // Its own taskbar button: not owned, an application window.
  EXPECT_EQ(::GetWindow(window, GW_OWNER), nullptr);
  EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);

  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  DWORD exitCode = 1234;
  ASSERT_TRUE(::GetExitCodeProcess(process.get(), &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace nalo
