/*
 * Shows the program's modal messages. ShowTaskMessage asks ChooseMessageForm whether to use a task
 * dialog, the system message box or the standard message dialog. TAfxTaskDialog copies its fields
 * into a TASKDIALOGCONFIG and calls TaskDialogIndirect, which is found at run time in comctl32.
 * IsVistaOrLater is computed once during static initialisation and gates the task dialog path both
 * in ShowTaskMessage and in Execute.
 */
#include "app/afx_tools.h"

#include "app/message_dialog.h"
#include "core/error.h"
#include "platform/system_library.h"

namespace nalo {

namespace {

bool DetectVistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  // Even capped by the compatibility manifest the answer is at least 6.2, enough here.
  if (!::GetVersionExW(&info)) return false;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  // For example, XP reports 5.1 and gives false, while Vista reports 6.0 and gives true. A failed
  // query also gives false.
  return info.dwMajorVersion > 5;
}

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogIndirectFn TaskDialogFunction() {
  // The v6 common controls that the manifest activates are already loaded (the program
  // imports them); asking by name gets that side-by-side copy, not the system folder's v5.
  HMODULE module = ::GetModuleHandleW(L"comctl32.dll");
  // This is reached only when no comctl32 is loaded yet. If the loaded copy does not export the
  // name, GetProc gives null and Execute returns false.
  if (!module) module = LoadSystemLibrary(L"comctl32.dll");
  return GetProc<TaskDialogIndirectFn>(module, "TaskDialogIndirect");
}

constexpr const wchar_t* kTaskDialogClassName = L"TAfxTaskDialog";

}  // namespace

// Evaluated once during the program's dynamic initialisation, before any dialog can be shown.
bool IsVistaOrLater = DetectVistaOrLater();

void TAfxTaskDialog::FillConfig(TASKDIALOGCONFIG& config, HWND parent) const {
  config = TASKDIALOGCONFIG{};
  config.cbSize = sizeof(config);
  config.hwndParent = parent;
  config.hInstance = ::GetModuleHandleW(nullptr);
  // TDF_SIZE_TO_CONTENT is ORed in here, so clearing Flags can never take it away.
  config.dwFlags = Flags | TDF_SIZE_TO_CONTENT;
  config.dwCommonButtons = CommonButtons;
  config.pszWindowTitle = Caption.c_str();
  // An empty Title leaves out the main instruction. All three text pointers point into this
  // object's strings.
  config.pszMainInstruction = Title.empty() ? nullptr : Title.c_str();
  config.pszContent = Text.c_str();
  switch (MainIcon) {
    case TMessageIcon::miWarning: config.pszMainIcon = TD_WARNING_ICON; break;
    case TMessageIcon::miError: config.pszMainIcon = TD_ERROR_ICON; break;
    case TMessageIcon::miInformation: config.pszMainIcon = TD_INFORMATION_ICON; break;
    case TMessageIcon::miQuestion:
      // There is no task dialog icon for questions: the system's own question mark.
      config.dwFlags |= TDF_USE_HICON_MAIN;
      // A shared system icon, loaded with a null instance.
      config.hMainIcon = ::LoadIconW(nullptr, IDI_QUESTION);
      break;
    case TMessageIcon::miNone: break;
  }
}

bool TAfxTaskDialog::Execute(HWND parent) {
  if (!IsVistaOrLater) throw NaloError(std::wstring(kTaskDialogClassName) + L" requires Windows Vista or later");
  const TaskDialogIndirectFn taskDialog = TaskDialogFunction();
  // No TaskDialogIndirect export means no dialog. ModalResult then keeps its earlier value.
  if (!taskDialog) return false;
  TASKDIALOGCONFIG config;
  FillConfig(config, parent);
  int button = 0;
  if (FAILED(taskDialog(&config, &button, nullptr, nullptr))) return false;
  // The pressed button is stored only after a successful call.
  modalResult_ = button;
  return true;
}

TModalResult ShowTaskMessage(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                             const std::wstring& instruction) {
  const HWND owner = ::GetActiveWindow();
  switch (ChooseMessageForm(IsVistaOrLater, buttons)) {
    case TMessageForm::mfTaskDialog: {
      TAfxTaskDialog dialog;
      dialog.Caption = kApplicationTitle;
      dialog.Title = instruction;
      dialog.MainIcon = MessageIconOf(kind);
      dialog.CommonButtons = TaskDialogCommonButtons(buttons);
      dialog.Text = text;
      // A dialog that could not be shown counts as mrCancel for the caller.
      return dialog.Execute(owner) ? dialog.ModalResult() : mrCancel;
    }
    case TMessageForm::mfMessageBox:
      return ::MessageBoxW(owner, text.c_str(), kApplicationTitle, MessageBoxStyle(kind, buttons));
    case TMessageForm::mfStandardDialog:
      break;
  }
  // Reached for mfStandardDialog and for any form value that the switch does not name.
  return ShowStandardMessageDialog(owner, text, kind, buttons, kApplicationTitle);
}

}  // namespace nalo
