/*
 * Checks which of three dialog forms ShowTaskMessage puts up and what each returns: a task dialog
 * when the Vista flag is set, the system message box before Vista, and the program's own standard
 * dialog whenever Help is among the buttons or, before Vista, when OK stands alone. Each test sets
 * the flag with a VistaFlag, then test::WatchModal runs the call, records the modal window it sees
 * as a SeenWindow and hands it to an action that presses a button or closes the window, so the
 * call can return. Recognise, ButtonTexts and ShownIcon read that recorded window. The last tests
 * drive TAfxTaskDialog directly: its refusal before Vista and the TASKDIALOGCONFIG that FillConfig
 * builds.
 */
#include "app/afx_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/message_dialog.h"
#include "core/error.h"
#include "platform/os_info.h"
#include "tests/app/window_watch.h"
#include "tests/app/vista_flag.h"

namespace nalo {
namespace {

using test::ChildInfo;
using test::SeenWindow;

using test::VistaFlag;

// kUnknown covers any window whose class is neither the standard dialog's nor #32770.
enum class Form { kTaskDialog, kMessageBox, kStandardDialog, kUnknown };

// Tells the three forms apart by what they are made of. The system message box is a
// "#32770" dialog whose text is the static 0xFFFF; a task dialog is a "#32770" dialog that
// draws itself in a DirectUIHWND (Windows) or holds plain statics and buttons (Wine); the
// standard dialog has a class of its own.
Form Recognise(const SeenWindow& seen) {
  if (seen.className == kMessageDialogClassName) return Form::kStandardDialog;
  if (seen.className != L"#32770") return Form::kUnknown;
  for (const ChildInfo& c : seen.children) {
    // One message-box static is enough; any other #32770 window counts as a task dialog, whichever
    // of its two forms it takes.
    if (c.className == L"Static" && c.id == 0xFFFF) return Form::kMessageBox;
  }
  return Form::kTaskDialog;
}

std::vector<std::wstring> ButtonTexts(const SeenWindow& seen) {
  std::vector<std::wstring> texts;
  // Captions come in the order PushButtonsOf gives them, with ampersands removed so that "&Yes"
  // compares as "Yes".
  for (const ChildInfo& b : test::PushButtonsOf(seen.children)) texts.push_back(test::StripAmpersands(b.text));
  return texts;
}

// The icon a static icon control of the window showed, or nullptr.
HICON ShownIcon(const SeenWindow& seen) {
  for (const ChildInfo& c : seen.children) {
    // The first child holding an icon wins. Expected values come from LoadIconW with a null
    // instance and a system icon id, which returns the shared system handle, so handles can be
    // compared directly.
    if (c.icon) return c.icon;
  }
  return nullptr;
}

// Presses the push button with this caption (ampersands aside).
std::function<void(const SeenWindow&)> PressButton(const std::wstring& caption) {
  // The caption is captured by value because the action runs later, inside WatchModal, after this
  // function has returned.
  return [caption](const SeenWindow& seen) {
    for (const ChildInfo& b : test::PushButtonsOf(seen.children)) {
      if (test::StripAmpersands(b.text) == caption) return test::Press(b);
    }
    ::PostMessageW(seen.window, WM_CLOSE, 0, 0);  // not found: end the test's wait
  };
}

TEST(ShowTaskMessage, VistaShowsYesNoInTaskDialogWithInstruction) {
  VistaFlag vista(true);
  SeenWindow seen;
  const TModalResult result = test::WatchModal(nullptr, kApplicationTitle, seen, PressButton(L"No"), [] {
    return ShowTaskMessage(L"The analysis is still running.", mtConfirmation, {mbYes, mbNo}, L"Stop the analysis?");
  });
  // Pressing No must come back as mrNo. The instruction and the text both show, and the caption
  // stays fixed whatever the message type.
  EXPECT_EQ(result, mrNo);
  ASSERT_NE(seen.window, nullptr) << "no message window appeared";
  EXPECT_EQ(Recognise(seen), Form::kTaskDialog);
  EXPECT_EQ(seen.caption, L"Nalowerk Information");
  EXPECT_EQ(ButtonTexts(seen), (std::vector<std::wstring>{L"Yes", L"No"}));
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"Stop the analysis?"));
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"The analysis is still running."));
  EXPECT_EQ(ShownIcon(seen), ::LoadIconW(nullptr, IDI_QUESTION));
}

TEST(ShowTaskMessage, TaskDialogButtonsAndResults) {
  VistaFlag vista(true);
  struct Case {
    TMsgDlgButtons buttons;
    std::vector<std::wstring> shown;
    const wchar_t* press;
    TModalResult result;
  };
  const Case cases[] = {
      {{mbOK}, {L"OK"}, L"OK", mrOk},
      {{mbOK, mbCancel, mbRetry}, {L"OK", L"Retry", L"Cancel"}, L"Retry", mrRetry},
      {{mbYes, mbNo, mbCancel}, {L"Yes", L"No", L"Cancel"}, L"Cancel", mrCancel},
  };
  for (const Case& c : cases) {
    SeenWindow seen;
    const TModalResult result = test::WatchModal(nullptr, kApplicationTitle, seen, PressButton(c.press), [&] {
      return ShowTaskMessage(L"Text", mtWarning, c.buttons, std::wstring());
    });
    EXPECT_EQ(result, c.result) << c.buttons.Bits();
    EXPECT_EQ(Recognise(seen), Form::kTaskDialog) << c.buttons.Bits();
    // The task dialog orders its common buttons itself.
    auto shown = ButtonTexts(seen);
    auto expected = c.shown;
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << c.buttons.Bits();
  }
}

TEST(ShowTaskMessage, BeforeVistaTheFiveSetsUseTheMessageBox) {
  VistaFlag vista(false);
  struct Case {
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
    LPCWSTR icon;  // nullptr: none
    std::vector<std::wstring> shown;
    const wchar_t* press;
    TModalResult result;
  };
  // Each message type brings its system icon and mtCustom brings none. The buttons keep the order
  // they were given, and the instruction never appears in the message box.
  const Case cases[] = {
      {mtConfirmation, {mbYes, mbNo}, IDI_QUESTION, {L"Yes", L"No"}, L"Yes", mrYes},
      {mtWarning, {mbAbort, mbRetry, mbIgnore}, IDI_WARNING, {L"Abort", L"Retry", L"Ignore"}, L"Ignore", mrIgnore},
      {mtError, {mbOK, mbCancel}, IDI_ERROR, {L"OK", L"Cancel"}, L"Cancel", mrCancel},
      {mtInformation, {mbRetry, mbCancel}, IDI_INFORMATION, {L"Retry", L"Cancel"}, L"Retry", mrRetry},
      {mtCustom, {mbYes, mbNo, mbCancel}, nullptr, {L"Yes", L"No", L"Cancel"}, L"No", mrNo},
  };
  for (const Case& c : cases) {
    SeenWindow seen;
    const TModalResult result = test::WatchModal(nullptr, kApplicationTitle, seen, PressButton(c.press), [&] {
      return ShowTaskMessage(L"Message text", c.kind, c.buttons, L"Never shown here");
    });
    EXPECT_EQ(result, c.result) << c.buttons.Bits();
    EXPECT_EQ(Recognise(seen), Form::kMessageBox) << c.buttons.Bits();
    EXPECT_EQ(seen.caption, L"Nalowerk Information");
    EXPECT_EQ(ButtonTexts(seen), c.shown) << c.buttons.Bits();
    EXPECT_TRUE(test::AnyChildShows(seen.children, L"Message text"));
    EXPECT_FALSE(test::AnyChildShows(seen.children, L"Never shown here"));
    EXPECT_EQ(ShownIcon(seen), c.icon ? ::LoadIconW(nullptr, c.icon) : nullptr) << c.buttons.Bits();
  }
}

TEST(ShowTaskMessage, HelpAlwaysUsesTheStandardDialogWhichHelpDoesNotClose) {
  // Help forces the standard dialog whether the Vista flag is set or not.
  for (bool vistaOrLater : {true, false}) {
    VistaFlag vista(vistaOrLater);
    SeenWindow seen;
    bool openAfterHelp = false;
    const TModalResult result = test::WatchModal(
        kMessageDialogClassName, kApplicationTitle, seen,
        [&](const SeenWindow& s) {
          const auto buttons = test::PushButtonsOf(s.children);
          for (const ChildInfo& b : buttons) {
            if (test::StripAmpersands(b.text) == L"Help") test::Press(b);
          }
          // Help has just been pressed, and the dialog must still be open and visible; pressing No
          // afterwards ends it, so mrNo shows that Help did not produce the result.
          openAfterHelp = ::IsWindow(s.window) && ::IsWindowVisible(s.window);
          PressButton(L"No")(s);
        },
        [] { return ShowTaskMessage(L"Replace the file?", mtConfirmation, {mbYes, mbNo, mbHelp}, L"Instruction"); });
    EXPECT_EQ(result, mrNo) << vistaOrLater;
    ASSERT_NE(seen.window, nullptr) << vistaOrLater;
    EXPECT_EQ(Recognise(seen), Form::kStandardDialog);
    EXPECT_TRUE(openAfterHelp) << vistaOrLater;
    EXPECT_EQ(ButtonTexts(seen), (std::vector<std::wstring>{L"Yes", L"No", L"Help"}));
    EXPECT_TRUE(test::AnyChildShows(seen.children, L"Replace the file?"));
    EXPECT_FALSE(test::AnyChildShows(seen.children, L"Instruction"));
    EXPECT_EQ(ShownIcon(seen), ::LoadIconW(nullptr, IDI_QUESTION));
  }
}

TEST(ShowTaskMessage, OkAloneBeforeVistaIsAStandardDialogCentredOnTheActiveWindowsMonitor) {
  VistaFlag vista(false);
  // An owner window is made and activated so the dialog has an active window whose monitor it can
  // centre on.
  const HWND owner = ::CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200,
                                       nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  ::SetActiveWindow(owner);
  ASSERT_EQ(::GetActiveWindow(), owner);

  SeenWindow seen;
  const TModalResult result = test::WatchModal(kMessageDialogClassName, kApplicationTitle, seen, PressButton(L"OK"), [] {
    return ShowTaskMessage(L"The definition file could not be loaded.", mtInformation, {mbOK}, L"Instruction");
  });
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // The monitor is read before the owner is destroyed, because MonitorFromWindow needs the live
  // window.
  ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor));
  ::DestroyWindow(owner);

  EXPECT_EQ(result, mrOk);
  ASSERT_NE(seen.window, nullptr);
  EXPECT_EQ(Recognise(seen), Form::kStandardDialog);
  EXPECT_EQ(ButtonTexts(seen), (std::vector<std::wstring>{L"OK"}));
  EXPECT_TRUE(test::AnyChildShows(seen.children, L"The definition file could not be loaded."));
  EXPECT_FALSE(test::AnyChildShows(seen.children, L"Instruction"));
  EXPECT_EQ(ShownIcon(seen), ::LoadIconW(nullptr, IDI_INFORMATION));
  const RECT& work = monitor.rcWork;
  const int width = seen.rect.right - seen.rect.left;
  const int height = seen.rect.bottom - seen.rect.top;
  // CenteredOrigin gives the expected top-left corner from the monitor's work area and the
  // dialog's own size.
  const auto [x, y] = CenteredOrigin(work.left, work.top, work.right - work.left, work.bottom - work.top, width, height);
  EXPECT_EQ(seen.rect.left, x);
  EXPECT_EQ(seen.rect.top, y);
}

TEST(ShowTaskMessage, StandardDialogEscapeAndClose) {
  VistaFlag vista(false);
  struct Case {
    TMsgDlgButtons buttons;
    UINT message;  // WM_KEYDOWN (Escape to the focused button) or WM_CLOSE
    TModalResult result;
  };
  // As these rows show, Escape gives mrCancel when Cancel is a button, otherwise mrNo when No is
  // present, otherwise mrOk. WM_CLOSE gives mrCancel even without a Cancel button.
  const Case cases[] = {
      {{mbYes, mbNo, mbCancel, mbHelp}, WM_KEYDOWN, mrCancel},
      {{mbYes, mbNo, mbHelp}, WM_KEYDOWN, mrNo},
      {{mbOK, mbHelp}, WM_KEYDOWN, mrOk},
      {{mbYes, mbNo, mbHelp}, WM_CLOSE, mrCancel},
      {{mbAbort, mbIgnore}, WM_CLOSE, mrCancel},
  };
  for (const Case& c : cases) {
    SeenWindow seen;
    const TModalResult result = test::WatchModal(
        kMessageDialogClassName, kApplicationTitle, seen,
        [&](const SeenWindow& s) {
          if (c.message == WM_CLOSE) {
            ::PostMessageW(s.window, WM_CLOSE, 0, 0);
            return;
          }
          // The dialog's own message loop turns Escape into its cancel command; the key goes
          // to the default button, which has the focus.
          for (const ChildInfo& b : test::PushButtonsOf(s.children)) {
            if ((b.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
              ::PostMessageW(b.window, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
              return;
            }
          }
        },
        [&] { return ShowTaskMessage(L"Text", mtWarning, c.buttons, std::wstring()); });
    EXPECT_EQ(result, c.result) << c.buttons.Bits() << " " << c.message;
    // The watch must not report the dialog as stuck, whichever way it was closed.
    EXPECT_FALSE(seen.stuck) << c.buttons.Bits() << " " << c.message;
  }
}

TEST(AfxTaskDialog, RefusesBeforeVista) {
  VistaFlag vista(false);
  TAfxTaskDialog dialog;
  dialog.Text = L"Text";
  try {
    (void)dialog.Execute(nullptr);
    // Reached only if Execute returns instead of throwing.
    ADD_FAILURE() << "no exception";
  } catch (const NaloError& e) {
    EXPECT_EQ(e.Message(), L"TAfxTaskDialog requires Windows Vista or later");
  }
  EXPECT_EQ(dialog.ModalResult(), mrNone);
}

TEST(AfxTaskDialog, ConfigurationAlwaysSizesToContent) {
  TAfxTaskDialog dialog;
  dialog.Caption = L"Caption";
  dialog.Text = L"Text";
  dialog.Flags = 0;
  dialog.CommonButtons = TaskDialogCommonButtons({mbYes, mbNo});
  dialog.MainIcon = TMessageIcon::miQuestion;
  TASKDIALOGCONFIG config;
  dialog.FillConfig(config, nullptr);
  // Flags is zero, yet this bit is set, so FillConfig adds it on its own.
  EXPECT_EQ(config.dwFlags & 0x01000000u, 0x01000000u);
  EXPECT_EQ(config.pszMainInstruction, nullptr);  // no title when empty
  EXPECT_EQ(std::wstring(config.pszWindowTitle), L"Caption");
  EXPECT_EQ(config.dwCommonButtons, static_cast<DWORD>(TDCBF_YES_BUTTON | TDCBF_NO_BUTTON));
  // hMainIcon and pszMainIcon share storage in TASKDIALOGCONFIG, so TDF_USE_HICON_MAIN tells the
  // dialog to read it as a handle; miQuestion becomes the system question icon handle.
  EXPECT_TRUE(config.dwFlags & TDF_USE_HICON_MAIN);
  EXPECT_EQ(config.hMainIcon, ::LoadIconW(nullptr, IDI_QUESTION));

  dialog.Flags = TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.Title = L"Title";
  dialog.MainIcon = TMessageIcon::miError;
  // The same config is filled a second time. The exact flag check shows that TDF_USE_HICON_MAIN
  // from the first fill does not remain, and miError is passed as the built-in TD_ERROR_ICON
  // rather than as a handle.
  dialog.FillConfig(config, nullptr);
  EXPECT_EQ(config.dwFlags, static_cast<DWORD>(TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT));
  EXPECT_EQ(std::wstring(config.pszMainInstruction), L"Title");
  EXPECT_EQ(config.pszMainIcon, TD_ERROR_ICON);
}

TEST(IsVistaOrLater, SetAtStartFromTheSystem) {
  // With no VistaFlag in scope, the flag holds what the system check reports.
  EXPECT_EQ(IsVistaOrLater, IsWindowsVistaOrLater());
}

}  // namespace
}  // namespace nalo
