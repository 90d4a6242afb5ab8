#pragma once
// The message helper of the program: the task dialog, ShowTaskMessage and the flag that
// tells the newer systems apart. GUI thread only.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "ui_logic/message_choice.h"

namespace nalo {

// The major Windows version is above 5 (Vista or later). Set once while the program's
// units start; tests may set it to take the paths of older systems.
extern bool IsVistaOrLater;

// A task dialog that always sizes itself to its content.
class TAfxTaskDialog {
 public:
  std::wstring Caption;  // window title
  std::wstring Title;    // main instruction; none when empty
  std::wstring Text;     // content
  TMessageIcon MainIcon = TMessageIcon::miNone;
  uint32_t CommonButtons = 0;                      // TDCBF_* flags
  uint32_t Flags = TDF_ALLOW_DIALOG_CANCELLATION;  // TDF_SIZE_TO_CONTENT is always added

  // The system configuration for this dialog; its texts point into this object, so it is
  // valid while the object lives unchanged.
  void FillConfig(TASKDIALOGCONFIG& config, HWND parent) const;

  // Shows the dialog modally over parent. Raises NaloError(L"TAfxTaskDialog requires Windows
  // Vista or later") when IsVistaOrLater is false. False when the dialog could not be shown;
  // ModalResult then stays mrNone.
  [[nodiscard]] bool Execute(HWND parent);
  TModalResult ModalResult() const { return modalResult_; }

 private:
  TModalResult modalResult_ = mrNone;
};

// Shows one modal message captioned with the application title and returns the button that
// closed it: a task dialog (with the instruction as main instruction) on Vista or later when
// the buttons allow it, else the system message box for the sets it knows, else the standard
// message dialog. A task dialog that cannot be shown gives mrCancel.
TModalResult ShowTaskMessage(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                             const std::wstring& instruction);

}  // namespace nalo
