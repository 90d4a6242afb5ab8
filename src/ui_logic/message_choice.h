#pragma once
// The message helper's portable side: message kinds, button sets, modal results and the
// choice between the task dialog, the system message box and the standard message dialog.
// Portable: no Windows header. The Windows constants used here are the documented values.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace nalo {

// Message kind, in this order (0 to 4).
enum TMsgDlgType : int { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Message buttons, in this order (bits 0 to 11 of a button set).
enum TMsgDlgBtn : int {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
inline constexpr int kMsgDlgBtnCount = 12;

// A set of message buttons as a bit set ({mbOK} is 4, {mbYes, mbNo} is 3).
class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) bits_ |= Bit(b);
  }
  // Bits above 11 are dropped.
  static constexpr TMsgDlgButtons FromBits(uint32_t bits) {
    TMsgDlgButtons set;
    set.bits_ = static_cast<uint16_t>(bits & 0xFFF);
    return set;
  }
  constexpr uint16_t Bits() const { return bits_; }
  constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ & Bit(b)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

 private:
  static constexpr uint16_t Bit(TMsgDlgBtn b) { return static_cast<uint16_t>(1u << static_cast<int>(b)); }
  uint16_t bits_ = 0;
};

// Modal results (the same numbers as the system's IDOK ... IDNO, IDCLOSE, IDHELP).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
inline constexpr TModalResult mrHelp = 9;
inline constexpr TModalResult mrAll = 12;
inline constexpr TModalResult mrNoToAll = 13;
inline constexpr TModalResult mrYesToAll = 14;

// The caption of every message.
inline constexpr const wchar_t* kApplicationTitle = L"Nalowerk Information";

enum class TMessageForm { mfTaskDialog, mfMessageBox, mfStandardDialog };

// Task dialog on Vista or later unless the set holds Abort, Ignore, All, NoToAll, YesToAll or
// Help; else the system message box for the five sets it knows; else the standard dialog.
TMessageForm ChooseMessageForm(bool isVistaOrLater, TMsgDlgButtons buttons);

// The icon a message of this kind shows; custom shows none.
enum class TMessageIcon { miNone, miWarning, miError, miInformation, miQuestion };
TMessageIcon MessageIconOf(TMsgDlgType kind);

// MessageBox style for a set that ChooseMessageForm sends to the message box: the button
// style (MB_ABORTRETRYIGNORE, MB_OKCANCEL, MB_RETRYCANCEL, MB_YESNO, MB_YESNOCANCEL) plus the
// icon (MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION; none for custom).
// 0 buttons part for any other set.
uint32_t MessageBoxStyle(TMsgDlgType kind, TMsgDlgButtons buttons);

// TASKDIALOG_COMMON_BUTTON_FLAGS for OK, Yes, No, Cancel and Retry of the set (Close is not mapped).
uint32_t TaskDialogCommonButtons(TMsgDlgButtons buttons);

// Standard dialog: the buttons of the set in set order, their captions and results.
std::vector<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons);
std::wstring ButtonCaption(TMsgDlgBtn button);
// The result a button ends the dialog with; mrHelp for Help, which does not end it.
TModalResult ButtonModalResult(TMsgDlgBtn button);
// The button that Enter presses: OK, else Yes, else Retry, else the first one.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons);
// The button that Escape presses: Cancel, else No, else OK; false when the set has none of them.
[[nodiscard]] bool CancelButtonOf(TMsgDlgButtons buttons, TMsgDlgBtn& button);

// Top-left corner that centres an extent in an area; halves are rounded towards zero.
std::pair<int, int> CenteredOrigin(int areaLeft, int areaTop, int areaWidth, int areaHeight,
                                   int width, int height);

}  // namespace nalo
