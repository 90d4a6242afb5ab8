#pragma once
// TProxyAuthenticationDialog: asks for the user name and password of an authenticating proxy.
// GUI thread only.
#include <windows.h>

#include <string>

#include "controls/button.h"
#include "controls/control.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/shape.h"

namespace nalo {

inline constexpr wchar_t kProxyDialogCaption[] = L"Proxy Authentication";
inline constexpr wchar_t kProxyDialogMessage[] =
    L"Your access to Internet is protected by a proxy with authentication. Please specify your user name and "
    L"password. ";

class TProxyAuthenticationDialog : public Form {
 public:
  // owner (may be null): the window the dialog is centred on and stays above.
  explicit TProxyAuthenticationDialog(HWND owner);

  TNaloShape* naloShape1 = nullptr;
  GraphicControl* Image1 = nullptr;
  Label* MessageLabel = nullptr;
  SystemControl* UserNameLabel = nullptr;
  SystemControl* UserNameEdit = nullptr;
  SystemControl* PasswordLabel = nullptr;
  SystemControl* PasswordEdit = nullptr;
  TNaloButton* OKButton = nullptr;
  TNaloButton* CancelButton = nullptr;

  std::wstring EditText(SystemControl& edit);
  void SetEditText(SystemControl& edit, const std::wstring& text);

 protected:
  void GetCreateParams(CreateParams& params) override;
  void HandleCreated() override;

 private:
  void FormCreate();

  HWND owner_;
};

// Shows the dialog modally over owner with the given user name and password filled in; on OK
// both take the entries and the answer is true. The dialog is freed in every case.
bool ShowProxyAuthenticationDialog(HWND owner, std::wstring& userName, std::wstring& password);

}  // namespace nalo
