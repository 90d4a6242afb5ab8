/*
 * Maps a message's kind and button set onto one of three ways to show it, and supplies what each
 * way needs. ChooseMessageForm picks the form. MessageBoxStyle builds the system box's style,
 * TaskDialogCommonButtons gives the task dialog's button flags, and the remaining functions
 * describe the standard dialog's buttons. FindBoxSet is the shared lookup, so the form choice and
 * the style agree on which five sets the message box knows.
 */
#include "ui_logic/message_choice.h"

namespace nalo {

namespace {

// Buttons that only the standard dialog can show: Abort, Ignore, All, NoToAll, YesToAll, Help.
constexpr uint16_t kStandardOnlyMask = 0x7D0;

// MessageBox styles (winuser.h).
constexpr uint32_t kMbOkCancel = 0x1;
constexpr uint32_t kMbAbortRetryIgnore = 0x2;
constexpr uint32_t kMbYesNoCancel = 0x3;
constexpr uint32_t kMbYesNo = 0x4;
constexpr uint32_t kMbRetryCancel = 0x5;
constexpr uint32_t kMbIconError = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;

// Task dialog common buttons (commctrl.h).
constexpr uint32_t kTdcbfOk = 0x1;
constexpr uint32_t kTdcbfYes = 0x2;
constexpr uint32_t kTdcbfNo = 0x4;
constexpr uint32_t kTdcbfCancel = 0x8;
constexpr uint32_t kTdcbfRetry = 0x10;

struct BoxSet {
  TMsgDlgButtons set;
  uint32_t style;
};
constexpr BoxSet kMessageBoxSets[] = {
    {{mbAbort, mbRetry, mbIgnore}, kMbAbortRetryIgnore},
    {{mbOK, mbCancel}, kMbOkCancel},
    {{mbRetry, mbCancel}, kMbRetryCancel},
    {{mbYes, mbNo}, kMbYesNo},
    {{mbYes, mbNo, mbCancel}, kMbYesNoCancel},
};

// Matches only the exact set, because the table compares whole bit sets: {mbOK} alone, or {mbYes,
// mbNo, mbHelp}, finds no entry.
const BoxSet* FindBoxSet(TMsgDlgButtons buttons) {
  for (const BoxSet& entry : kMessageBoxSets) {
    if (entry.set == buttons) return &entry;
  }
  return nullptr;
}

}  // namespace

TMessageForm ChooseMessageForm(bool isVistaOrLater, TMsgDlgButtons buttons) {
  // An empty set has no standard-only bit, so on Vista or later it goes to the task dialog. Before
  // Vista, {mbYes, mbNo} is in the table and gives the message box, while {mbOK} alone is not and
  // falls through to the standard dialog.
  if (isVistaOrLater && (buttons.Bits() & kStandardOnlyMask) == 0) return TMessageForm::mfTaskDialog;
  if (FindBoxSet(buttons)) return TMessageForm::mfMessageBox;
  return TMessageForm::mfStandardDialog;
}

TMessageIcon MessageIconOf(TMsgDlgType kind) {
  switch (kind) {
    case mtWarning: return TMessageIcon::miWarning;
    case mtError: return TMessageIcon::miError;
    case mtInformation: return TMessageIcon::miInformation;
    case mtConfirmation: return TMessageIcon::miQuestion;
    default: return TMessageIcon::miNone;
  }
}

uint32_t MessageBoxStyle(TMsgDlgType kind, TMsgDlgButtons buttons) {
  uint32_t style = 0;
  // Example: mtConfirmation with {mbYes, mbNo} gives 0x4 | 0x20 = 0x24; a set missing from the
  // table keeps 0 and gets only the icon bit.
  if (const BoxSet* entry = FindBoxSet(buttons)) style = entry->style;
  switch (MessageIconOf(kind)) {
    case TMessageIcon::miWarning: style |= kMbIconWarning; break;
    case TMessageIcon::miError: style |= kMbIconError; break;
    case TMessageIcon::miInformation: style |= kMbIconInformation; break;
    case TMessageIcon::miQuestion: style |= kMbIconQuestion; break;
    case TMessageIcon::miNone: break;
  }
  return style;
}

uint32_t TaskDialogCommonButtons(TMsgDlgButtons buttons) {
  uint32_t flags = 0;
  if (buttons.Contains(mbOK)) flags |= kTdcbfOk;
  if (buttons.Contains(mbYes)) flags |= kTdcbfYes;
  if (buttons.Contains(mbNo)) flags |= kTdcbfNo;
  if (buttons.Contains(mbCancel)) flags |= kTdcbfCancel;
  if (buttons.Contains(mbRetry)) flags |= kTdcbfRetry;
  return flags;
}

std::vector<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons) {
  std::vector<TMsgDlgBtn> result;
  // Walks bit positions 0 to 11, so the order is the enum's and not the order the set was written
  // in: {mbCancel, mbOK} gives OK, then Cancel.
  for (int i = 0; i < kMsgDlgBtnCount; ++i) {
    const auto b = static_cast<TMsgDlgBtn>(i);
    if (buttons.Contains(b)) result.push_back(b);
  }
  return result;
}

std::wstring ButtonCaption(TMsgDlgBtn button) {
  switch (button) {
    // The ampersand marks the letter underlined as the button's access key; OK and Cancel carry
    // none.
    case mbYes: return L"&Yes";
    case mbNo: return L"&No";
    case mbOK: return L"OK";
    case mbCancel: return L"Cancel";
    case mbAbort: return L"&Abort";
    case mbRetry: return L"&Retry";
    case mbIgnore: return L"&Ignore";
    case mbAll: return L"&All";
    case mbNoToAll: return L"N&o to All";
    case mbYesToAll: return L"Yes to &All";
    case mbHelp: return L"&Help";
    case mbClose: return L"&Close";
  }
  return std::wstring();
}

TModalResult ButtonModalResult(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
  }
  return mrNone;
}

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons) {
  // Example: {mbNo, mbCancel} holds none of the three, so the first in set order, No, becomes the
  // default; an empty set yields mbOK.
  for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry}) {
    if (buttons.Contains(b)) return b;
  }
  const auto order = ButtonsInOrder(buttons);
  return order.empty() ? mbOK : order.front();
}

bool CancelButtonOf(TMsgDlgButtons buttons, TMsgDlgBtn& button) {
  for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK}) {
    if (buttons.Contains(b)) {
      // On false, `button` is left as the caller had it.
      button = b;
      return true;
    }
  }
  return false;
}

// Example: an area of width 100 at left 0 and a dialog 150 wide give left (100 - 150) / 2 = -25; a
// width difference of 51 gives 25.
std::pair<int, int> CenteredOrigin(int areaLeft, int areaTop, int areaWidth, int areaHeight,
                                   int width, int height) {
  // C++ division truncates towards zero, which is the rounding wanted for a dialog
  // larger than the area as well.
  return {areaLeft + (areaWidth - width) / 2, areaTop + (areaHeight - height) / 2};
}

}  // namespace nalo
