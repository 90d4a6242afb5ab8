/*
 * Builds and shows the modal dialog that asks for proxy credentials. The constructor lays out a
 * white band holding an icon, the message and two labelled edits above OK and Cancel, then
 * switches eligible fonts on Vista and later. Once the window handle exists, HandleCreated sizes
 * the frame for the current pixel density, centres it and masks the password edit.
 * ShowProxyAuthenticationDialog fills the edits, runs the dialog and copies both entries back only
 * on OK's modal result.
 */
#include "update/proxy_authentication_dialog_win.h"

#include <vector>

#include "platform/os_info.h"
#include "ui_logic/vista_fonts.h"

namespace nalo {

namespace {

constexpr int kClientWidth = 500;
constexpr int kClientHeight = 211;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// The dialog's picture: the system's information icon, drawn at the control's size.
class IconImage : public GraphicControl {
 public:
  explicit IconImage(WinControl* parent) : GraphicControl(parent) {}

 protected:
  void Paint(HDC dc) override {
    // Loaded on each paint at the control's current size; with LR_SHARED the handle belongs to the
    // system and is never destroyed here.
    const HICON icon = static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(32516) /* IDI_INFORMATION */,
                                                       IMAGE_ICON, Width(), Height(), LR_SHARED));
    if (icon) ::DrawIconEx(dc, 0, 0, icon, Width(), Height(), 0, nullptr, DI_NORMAL);
  }
};

// Tahoma or Verdana becomes Segoe UI one point larger, for every control with a font of its
// own; the others take their parent's.
void ApplyVistaFontsToControls(Control& control) {
  // Only fonts a control owns are changed; a control that follows its parent picks up the parent's
  // change. For example, the form's 8-point Tahoma becomes 9 points.
  if (!control.ParentFont() && IsVistaFontCandidate(control.GetFont().Name())) {
    Font& font = control.GetFont();
    const int size = font.Size();
    font.SetName(kVistaFontFace);
    font.SetSize(size + 1);
  }
  if (auto* windowed = dynamic_cast<WinControl*>(&control)) {
    // Non-windowed controls are adjusted but not descended into; windowed ones pass the walk on to
    // each child.
    for (Control* child : std::vector<Control*>(windowed->Children())) ApplyVistaFontsToControls(*child);
  }
}

}  // namespace

TProxyAuthenticationDialog::TProxyAuthenticationDialog(HWND owner) : owner_(owner) {
  SetCaption(kProxyDialogCaption);
  GetFont().SetName(L"Tahoma");
  GetFont().SetSize(8);
  SetClientSize(kClientWidth, kClientHeight);

  naloShape1 = New<TNaloShape>(*this, this);
  // The white shape covers the full width down to 161 pixels, behind the icon, message and edits;
  // the buttons at 176 sit below it on the form's own colour.
  naloShape1->SetBounds(0, 0, kClientWidth, 161);
  naloShape1->SetColor(kClWhite);
  naloShape1->SetPen(Pen{kClWhite, 1, psClear});

  Image1 = New<IconImage>(*this, this);
  Image1->SetBounds(24, 24, 48, 48);

  MessageLabel = New<Label>(*this, this);
  MessageLabel->SetBounds(96, 24, 385, 41);
  MessageLabel->SetWordWrap(true);
  MessageLabel->SetCaption(kProxyDialogMessage);

  // Each label comes right before its edit: Alt with the underlined letter moves there.
  UserNameLabel = New<SystemControl>(*this, this, L"STATIC", SS_RIGHT | SS_CENTERIMAGE);
  UserNameLabel->SetBounds(96, 76, 97, 21);
  UserNameLabel->SetParentColor(false);
  UserNameLabel->SetColor(kClWhite);
  UserNameLabel->SetCaption(L"&User Name:");
  UserNameEdit = New<SystemControl>(*this, this, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  UserNameEdit->SetBounds(200, 76, 121, 21);

  PasswordLabel = New<SystemControl>(*this, this, L"STATIC", SS_RIGHT | SS_CENTERIMAGE);
  PasswordLabel->SetBounds(96, 108, 97, 21);
  PasswordLabel->SetParentColor(false);
  PasswordLabel->SetColor(kClWhite);
  PasswordLabel->SetCaption(L"&Password:");
  PasswordEdit = New<SystemControl>(*this, this, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, WS_EX_CLIENTEDGE);
  PasswordEdit->SetBounds(200, 108, 121, 21);

  OKButton = New<TNaloButton>(*this, this);
  OKButton->SetBounds(328, 176, 75, 23);
  OKButton->SetCaption(L"OK");
  OKButton->SetDefault(true);
  // ShowProxyAuthenticationDialog accepts the entries only for modal result 1; Cancel's 2, like
  // any result other than 1, gives false.
  OKButton->SetModalResult(1);

  CancelButton = New<TNaloButton>(*this, this);
  CancelButton->SetBounds(411, 176, 75, 23);
  CancelButton->SetCaption(L"Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(2);

  // Runs last so the font walk reaches every control created above.
  FormCreate();
}

void TProxyAuthenticationDialog::FormCreate() {
  if (IsWindowsVistaOrLater()) ApplyVistaFontsToControls(*this);
}

void TProxyAuthenticationDialog::GetCreateParams(CreateParams& params) {
  Form::GetCreateParams(params);
  params.style = kDialogStyle;
  params.exStyle = kDialogExStyle;
}

void TProxyAuthenticationDialog::HandleCreated() {
  Form::HandleCreated();
  // The layer sizes forms for a sizeable frame; this one has a dialog frame.
  const int ppi = CurrentPixelsPerInch();
  // The client size is scaled from 96 pixels per inch, then AdjustWindowRectEx grows it to the
  // outer size of the dialog frame; at 120 ppi the client becomes 625 by 264 (MulDiv rounds 263.75
  // up).
  RECT frame{0, 0, ::MulDiv(kClientWidth, ppi, 96), ::MulDiv(kClientHeight, ppi, 96)};
  ::AdjustWindowRectEx(&frame, kDialogStyle, FALSE, kDialogExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT area{};
  // The owner's rectangle is used, and the owner set, only when the handle is a live window;
  // otherwise the dialog is centred on the work area.
  if (owner_ && ::GetWindowRect(owner_, &area)) {
    ::SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_));
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  SetBounds(area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2, width,
            height);
  PasswordEdit->Send(EM_SETPASSWORDCHAR, L'*');
}

std::wstring TProxyAuthenticationDialog::EditText(SystemControl& edit) {
  const int length = ::GetWindowTextLengthW(edit.Handle());
  // One extra character for the terminator GetWindowTextW writes; the string is then cut to the
  // count it reports, so an empty edit (length 0) gives an empty string.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(edit.Handle(), text.data(), length + 1)));
  return text;
}

void TProxyAuthenticationDialog::SetEditText(SystemControl& edit, const std::wstring& text) {
  ::SetWindowTextW(edit.Handle(), text.c_str());
}

bool ShowProxyAuthenticationDialog(HWND owner, std::wstring& userName, std::wstring& password) {
  TProxyAuthenticationDialog dialog(owner);
  dialog.SetEditText(*dialog.UserNameEdit, userName);
  dialog.SetEditText(*dialog.PasswordEdit, password);
  dialog.UserNameEdit->SetFocus();
  // On any result but OK, userName and password keep what the caller passed.
  if (dialog.ShowModal() != 1) return false;
  userName = dialog.EditText(*dialog.UserNameEdit);
  password = dialog.EditText(*dialog.PasswordEdit);
  return true;
}

}  // namespace nalo
