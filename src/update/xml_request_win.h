#pragma once
// TXMLRequest: one synchronous HTTP GET through the system's MSXML XMLHTTP object, asking for
// proxy credentials when the proxy answers 407 and remembering them in the current user's
// registry. The proxy password is stored protected for the current user (CryptProtectData),
// never in the clear.
//
// Runs on a thread with COM initialised (a single-threaded apartment). A synchronous send to
// a server that accepts and never answers may not return for a very long time (under Wine it
// does not return at all): callers that must stay responsive keep the request on its own
// thread and never wait for it.
#include <functional>
#include <string>

#include "update/definition_download.h"

namespace nalo {

// Registry key (below HKEY_CURRENT_USER) of the update's proxy settings.
inline constexpr wchar_t kProxySettingsRegPath[] = L"Software\\Nalowerk\\NALO-ZerArez\\2.0\\General";
inline constexpr wchar_t kProxyAuthenticationValue[] = L"ProxyAuthentication";
inline constexpr wchar_t kProxyUserNameValue[] = L"ProxyUserName";
inline constexpr wchar_t kProxyPasswordValue[] = L"ProxyPassword";

// Asks the user for proxy credentials, the current ones filled in; true (with both changed)
// on OK. Called on the request's thread: a prompt that shows a window hands itself over to
// the GUI thread.
using TProxyPrompt = std::function<bool(std::wstring& userName, std::wstring& password)>;

// Error text when the proxy asks for credentials and no prompt may be shown.
inline constexpr wchar_t kProxyCredentialsRefused[] =
    L"The proxy server asks for a user name and password that are not stored or were not accepted.";

class TXMLRequest {
 public:
  // Loads the proxy settings from strRegPath. Without a prompt a 407 ends Execute with
  // kProxyCredentialsRefused as error text.
  TXMLRequest(std::wstring strURL, std::wstring strRegPath, TProxyPrompt prompt = {});
  // Saves the proxy settings (only into an existing key).
  ~TXMLRequest();
  TXMLRequest(const TXMLRequest&) = delete;
  TXMLRequest& operator=(const TXMLRequest&) = delete;

  // GET of the address; 407 asks for credentials and tries again until 200 or Cancel. The
  // outcome has a document for status 200 (the body as received); otherwise ErrorText says
  // why (empty when the HTTP object cannot be made or the user cancelled the prompt).
  TRequestOutcome Execute();
  const std::wstring& ErrorText() const { return m_strErrorText; }

  void LoadProxySettings();
  void SaveProxySettings();
  // The prompt with the current user name and password; true on OK.
  bool ShowProxyAuthenticationDialog();

  bool ProxyAuthentication() const { return m_bProxyAuthentication; }
  const std::wstring& ProxyUserName() const { return m_strProxyUserName; }

 private:
  std::wstring m_strURL;
  std::wstring m_strRegPath;
  std::wstring m_strErrorText;
  bool m_bProxyAuthentication = false;
  std::wstring m_strProxyUserName;
  std::wstring m_strProxyPassword;
  bool m_bShowProxyAuthenticationDialog = false;
  bool m_bProxyAuthenticationDialogResult = false;
  TProxyPrompt prompt_;
  bool clearPasswordRead_ = false;  // ProxyPassword was found in the clear
};

// The password as the registry keeps it: protected for the current user. False when the
// system refuses.
[[nodiscard]] bool ProtectProxyPassword(const std::wstring& password, std::string& blob);
[[nodiscard]] bool UnprotectProxyPassword(const std::string& blob, std::wstring& password);

}  // namespace nalo
