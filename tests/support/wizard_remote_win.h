#pragma once
// Drives the real NaloZerArez.exe from another process through its windows' messages: start
// it, find controls by class and text, press buttons, tick boxes and list items, read texts,
// and take pictures of its window. For the end-to-end tests and the screenshot tour.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/unique_resource.h"

namespace nalo::test {

class RemoteWizard {
 public:
  RemoteWizard() = default;
  ~RemoteWizard();  // ends the program when it still runs
  RemoteWizard(const RemoteWizard&) = delete;
  RemoteWizard& operator=(const RemoteWizard&) = delete;

  // Starts the program and waits for its main window; false (with the reason) when it did not come.
  bool Start(const std::wstring& exePath, std::wstring& problem);
  HWND Window() const { return window_; }
  DWORD ProcessId() const { return processId_; }
  HANDLE Process() const { return process_.get(); }
  // Waits for the program to end; its exit code, or -1 when it did not end in time.
  int WaitForExit(DWORD timeoutMs);
  bool Running() const;

  // The caption of the visible wizard page ("0. EULA", "1. Welcome", ...); empty for none.
  std::wstring ActivePage() const;
  // Waits until that page is visible.
  bool WaitForPage(const std::wstring& caption, DWORD timeoutMs = 20000) const;

  // A visible child window of the class (any when empty) whose text equals text (ampersands
  // ignored); nullptr when none. Searches the whole window, or below `under`.
  HWND Find(const std::wstring& className, const std::wstring& text, HWND under = nullptr) const;
  // The visible child of the class inside the active page, the n-th in window order.
  HWND FindOnPage(const std::wstring& className, int n = 0) const;

  // Presses a visible, enabled push button as a click does; false when it is not there or disabled.
  bool PressButton(const std::wstring& caption) const;
  // The same without waiting for the program (for a click that opens a modal window).
  bool PostPressButton(const std::wstring& caption) const;
  bool ButtonEnabled(const std::wstring& caption) const;
  bool ButtonVisible(const std::wstring& caption) const;
  // Sets a check box or radio button as a click does (state, then the click notification).
  void SetCheck(HWND box, bool checked) const;
  bool Checked(HWND box) const;
  // Check list: toggles item index with a click on its box; its state from the item data.
  void ClickListCheck(HWND list, int index) const;
  bool ListChecked(HWND list, int index) const;
  int ListCount(HWND list) const;
  std::wstring ListText(HWND list, int index) const;

  std::wstring Text(HWND window) const;
  void SetText(HWND window, const std::wstring& text) const;
  // Waits until the window's text contains part.
  bool WaitForText(HWND window, const std::wstring& part, DWORD timeoutMs) const;

  // A dialog window of the program (class #32770, or the program's own message dialog), waited
  // for; nullptr when none came.
  HWND WaitForDialog(DWORD timeoutMs = 20000) const;
  // Every text of a dialog's child windows, one per line.
  std::wstring DialogText(HWND dialog) const;
  // Presses the dialog's button with that caption (ampersands ignored); false when none.
  bool PressDialogButton(HWND dialog, const std::wstring& caption) const;

  // The window's picture from the screen, saved as a 24-bit BMP file.
  bool SaveScreenshot(const std::wstring& bmpPath) const { return SaveScreenshotOf(window_, bmpPath); }
  // The same for any window.
  static bool SaveScreenshotOf(HWND window, const std::wstring& bmpPath);

 private:
  UniqueHandle process_;
  DWORD processId_ = 0;
  HWND window_ = nullptr;
};

// A path CMake gives, as Wine sees a Linux path: on drive Z:, with backslashes.
std::wstring WinePathOf(const char* linuxPath);

// The pages' captions in page order.
extern const wchar_t* const kPageCaptions[7];

// Prepares the current user's settings of the program for a test: removes them, stores
// the licence as accepted when asked, and switches the automatic definition update off
// unless asked (tests give it a server on 127.0.0.1 when they do).
void ResetProgramSettings(bool licenceAccepted, bool autoUpdates = false);
void RemoveProgramSettings();

}  // namespace nalo::test
