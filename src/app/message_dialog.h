#pragma once
// The standard message dialog: icon, text and one button per member of a button set, for
// the sets that neither the task dialog nor the system message box can show. GUI thread only.
#include <windows.h>

#include <string>

#include "ui_logic/message_choice.h"

namespace nalo {

// Window class of the standard message dialog.
inline constexpr const wchar_t* kMessageDialogClassName = L"NaloMessageDialog";
// Control ids: the buttons carry their modal result as id.
inline constexpr int kMessageDialogTextId = 0x100;
inline constexpr int kMessageDialogIconId = 0x101;

// Shows the dialog modally over owner (may be null) and returns its modal result. With an
// owner it is centred on the work area of the owner's monitor, else on the screen. Help does
// not close it; Escape presses Cancel, else No, else OK; closing the window gives mrCancel.
// mrCancel as well when the dialog cannot be created.
TModalResult ShowStandardMessageDialog(HWND owner, const std::wstring& text, TMsgDlgType kind,
                                       TMsgDlgButtons buttons, const std::wstring& caption);

}  // namespace nalo
