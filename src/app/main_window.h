#pragma once
// The program's main window: its caption, the program's version and what Windows it runs on.
// GUI thread only.
#include <windows.h>

#include <string>

#include "platform/unique_resource.h"
#include "sysinfo/windows_generation.h"

namespace nalo {

inline constexpr const wchar_t* kMainWindowClassName = L"NaloZerArezMainWindow";
inline constexpr const wchar_t* kMainWindowCaption = L"NALO System Information";

// Control ids of the main window.
inline constexpr int kMainTitleId = 0x200;
inline constexpr int kMainVersionId = 0x201;
inline constexpr int kMainGenerationId = 0x202;
inline constexpr int kMainPlatformId = 0x203;
inline constexpr int kMainSoftwareGroupId = 0x204;
inline constexpr int kMainSystemGroupId = 0x205;

// Display name of a Windows generation ("Windows 7", "Windows 10 or later", ...).
std::wstring WindowsGenerationName(TWindowsGeneration generation);

// The program's own file version as "Version %s" (see VersionToString), "Version ---" when
// its version resource cannot be read.
std::wstring ProgramVersionText();

class MainWindow {
 public:
  MainWindow() = default;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  // Creates and shows the window; false when it cannot be created. Closing it ends the
  // thread's message loop (WM_QUIT with exit code 0).
  [[nodiscard]] bool Create(HINSTANCE instance, int showCommand);
  HWND Handle() const { return window_.get(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void Layout();
  void Paint();

  UniqueWindow window_;  // set at WM_NCCREATE, given up at WM_NCDESTROY
  HFONT font_ = nullptr;  // what WM_GETFONT answers; owned by messageFont_ or the font cache
  UniqueGdiObject messageFont_;
  UniqueGdiObject titleFont_;
  UniqueGdiObject headerBrush_;
  int headerHeight_ = 0;
};

}  // namespace nalo
