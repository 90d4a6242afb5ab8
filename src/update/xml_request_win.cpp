/*
 * Performs the update's synchronous HTTP GET through MSXML's XMLHTTP object and keeps the proxy
 * credentials it needs. The constructor reads the flag, user name and password from the current
 * user's registry key and the destructor writes them back, with the password passing through
 * ProtectProxyPassword and UnprotectProxyPassword. Execute reopens the same request object in a
 * loop: a 407 sets the flags that make the next round ask the prompt, and a failed COM call is
 * thrown as RequestFailure and turned by HresultText into the error text the outcome carries.
 */
#include "update/xml_request_win.h"

#include <windows.h>
#include <wincrypt.h>
#include <dpapi.h>
#include <msxml2.h>

#include <cstdio>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/com_values.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

// MSXML2 XMLHTTP and its IXMLHTTPRequest interface.
constexpr CLSID kClsidXmlHttp = {0xF6D90F16, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
constexpr IID kIidXmlHttpRequest = {0xED8C108D, 0x4349, 0x11D2, {0x91, 0xA4, 0x00, 0xC0, 0x4F, 0x79, 0x69, 0xE8}};

// Sent as a fixed header on every attempt; since only 200 counts as a document, a 304 answer ends
// in the status error text.
constexpr wchar_t kIfModifiedSince[] = L"Sat, 1 Jan 2000 00:00:00 GMT";

// Thrown inside Execute's loop for a failed call; its text becomes ErrorText.
struct RequestFailure {
  std::wstring text;
};

std::wstring TrimLineEnd(std::wstring text) {
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return text;
}

// The system's message for a failed call: Windows' own texts, then those of the internet
// layer (name resolution, refused connections, time-outs, certificates), else the number.
std::wstring HresultText(HRESULT hr) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = ::FormatMessageW(flags | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr), 0,
                                  reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  // The internet layer's texts are looked up only for Win32-facility codes, by their low 16 bits,
  // and only when wininet.dll is already loaded, because GetModuleHandleW does not load it.
  if (length == 0 && HRESULT_FACILITY(hr) == FACILITY_WIN32) {
    if (HMODULE wininet = ::GetModuleHandleW(L"wininet.dll")) {
      length = ::FormatMessageW(flags | FORMAT_MESSAGE_FROM_HMODULE, wininet, HRESULT_CODE(hr), 0,
                                reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    }
  }
  UniqueLocal owner(buffer);
  std::wstring text = length ? TrimLineEnd(std::wstring(buffer, length)) : std::wstring();
  wchar_t number[32];
  std::swprintf(number, 32, L"0x%08lX", static_cast<unsigned long>(hr));
  // A code with text gives "text (0x...)"; a code without text gives "Error 0x" followed by eight
  // hex digits.
  return text.empty() ? L"Error " + std::wstring(number) : text + L" (" + number + L")";
}

void Check(HRESULT hr) {
  if (FAILED(hr)) throw RequestFailure{HresultText(hr)};
}

// Anything but a byte array, or an empty one, gives no bytes; first-dimension bounds 0 to 4 copy 5
// bytes. Only a failing get_responseBody throws.
std::string BodyBytes(IXMLHTTPRequest& request) {
  Variant body;
  Check(request.get_responseBody(&body.get()));
  std::string bytes;
  if (body.get().vt != (VT_ARRAY | VT_UI1) || !body.get().parray) return bytes;
  SAFEARRAY* array = body.get().parray;
  LONG lower = 0, upper = -1;
  if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) || FAILED(::SafeArrayGetUBound(array, 1, &upper))) return bytes;
  if (upper < lower) return bytes;
  void* data = nullptr;
  if (FAILED(::SafeArrayAccessData(array, &data))) return bytes;
  bytes.assign(static_cast<const char*>(data), static_cast<size_t>(upper - lower) + 1);
  ::SafeArrayUnaccessData(array);
  return bytes;
}

bool ReadDword(HKEY key, const wchar_t* name, DWORD& value) {
  // The result is read into a local, so value stays untouched when the value is missing or has the
  // wrong type or size.
  DWORD type = 0, size = sizeof(value);
  DWORD read = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS) return false;
  if (type != REG_DWORD || size != sizeof(read)) return false;
  value = read;
  return true;
}

// The value's bytes and type; false when it does not exist.
bool ReadRaw(HKEY key, const wchar_t* name, DWORD& type, std::vector<BYTE>& bytes) {
  DWORD size = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  bytes.assign(size, 0);
  if (::RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return false;
  bytes.resize(size);
  return true;
}

std::wstring StringOf(const std::vector<BYTE>& bytes) {
  // The bytes are taken as UTF-16 with an odd last byte dropped, then cut at the first NUL whether
  // or not the value was stored with its terminator.
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  const size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return text;
}

void WriteString(HKEY key, const wchar_t* name, const std::wstring& text) {
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

bool ProtectProxyPassword(const std::wstring& password, std::string& blob) {
  // An empty password is stored as an empty blob without calling the system, and an empty blob
  // reads back as an empty password.
  if (password.empty()) {
    blob.clear();
    return true;
  }
  // The length is in bytes, not characters, and excludes the terminator: "abc" becomes 6 bytes.
  DATA_BLOB in = {static_cast<DWORD>(password.size() * sizeof(wchar_t)),
                  reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.data()))};
  DATA_BLOB out = {};
  if (!::CryptProtectData(&in, L"Proxy password", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return false;
  }
  UniqueLocal owner(reinterpret_cast<HLOCAL>(out.pbData));
  blob.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  return true;
}

bool UnprotectProxyPassword(const std::string& blob, std::wstring& password) {
  if (blob.empty()) {
    password.clear();
    return true;
  }
  DATA_BLOB in = {static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
  DATA_BLOB out = {};
  if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  // Declared before the wipe below, so the decrypted buffer is zeroed before owner releases it.
  // The byte count is halved into characters: 6 bytes give back "abc".
  UniqueLocal owner(reinterpret_cast<HLOCAL>(out.pbData));
  password.assign(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
  ::SecureZeroMemory(out.pbData, out.cbData);
  return true;
}

TXMLRequest::TXMLRequest(std::wstring strURL, std::wstring strRegPath, TProxyPrompt prompt)
    : m_strURL(std::move(strURL)), m_strRegPath(std::move(strRegPath)), prompt_(std::move(prompt)) {
  // Loaded here and saved by the destructor, so credentials entered during Execute persist whether
  // or not the request succeeds.
  LoadProxySettings();
}

TXMLRequest::~TXMLRequest() { SaveProxySettings(); }

void TXMLRequest::LoadProxySettings() {
  UniqueHkey key;
  // A missing key leaves every setting at its default; values of the wrong type are skipped one by
  // one.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, m_strRegPath.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return;
  DWORD flag = 0;
  if (ReadDword(key.get(), kProxyAuthenticationValue, flag)) m_bProxyAuthentication = flag != 0;
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (ReadRaw(key.get(), kProxyUserNameValue, type, bytes) && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    m_strProxyUserName = StringOf(bytes);
  }
  if (ReadRaw(key.get(), kProxyPasswordValue, type, bytes)) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      // Left in the clear by an older version: taken once, stored protected by the next save.
      m_strProxyPassword = StringOf(bytes);
      clearPasswordRead_ = true;
    } else if (type == REG_BINARY) {
      std::wstring password;
      // A blob that cannot be unprotected leaves the password empty, so the next 407 prompts
      // again.
      if (UnprotectProxyPassword(std::string(bytes.begin(), bytes.end()), password)) m_strProxyPassword = password;
    }
    ::SecureZeroMemory(bytes.data(), bytes.size());
  }
}

void TXMLRequest::SaveProxySettings() {
  UniqueHkey key;
  // RegOpenKeyExW never creates the key; without one, nothing is saved.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, m_strRegPath.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) return;
  const DWORD flag = m_bProxyAuthentication ? 1 : 0;
  ::RegSetValueExW(key.get(), kProxyAuthenticationValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flag), sizeof(flag));
  WriteString(key.get(), kProxyUserNameValue, m_strProxyUserName);
  std::string blob;
  // An empty password writes a zero-length binary value, replacing any clear text; when protection
  // fails and no clear text was read, the old value is left as it was.
  if (ProtectProxyPassword(m_strProxyPassword, blob)) {
    ::RegSetValueExW(key.get(), kProxyPasswordValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                     static_cast<DWORD>(blob.size()));
  } else if (clearPasswordRead_) {
    // Never leave the old clear text behind when it cannot be protected.
    ::RegDeleteValueW(key.get(), kProxyPasswordValue);
  }
}

bool TXMLRequest::ShowProxyAuthenticationDialog() {
  if (!prompt_) return false;
  // Works on copies, so a cancelled prompt leaves the stored name and password unchanged.
  std::wstring userName = m_strProxyUserName;
  std::wstring password = m_strProxyPassword;
  if (!prompt_(userName, password)) return false;
  m_strProxyUserName = userName;
  m_strProxyPassword = password;
  return true;
}

TRequestOutcome TXMLRequest::Execute() {
  TRequestOutcome outcome;
  m_strErrorText.clear();
  ComRef<IXMLHTTPRequest> request;
  if (FAILED(::CoCreateInstance(kClsidXmlHttp, nullptr, CLSCTX_INPROC_SERVER, kIidXmlHttpRequest,
                                reinterpret_cast<void**>(request.put())))) {
    return outcome;
  }
  try {
    const Bstr method(L"GET");
    const Bstr url(m_strURL);
    bool done = false;
    bool cancelled = false;
    // Each round reopens the same object. For example, stored credentials refused with 407 clear
    // m_bProxyAuthentication and set the prompt flag; the next round prompts with them filled in,
    // OK retries with the new ones, and Cancel ends with no error text.
    while (!done && !cancelled) {
      Variant async, user, password;
      Variant::Bool(async, false);
      // Credentials are passed only when both are non-empty; an empty entry after OK sends the
      // request without them, and another 407 prompts again.
      if (m_bProxyAuthentication && !m_strProxyUserName.empty() && !m_strProxyPassword.empty()) {
        Variant::Text(user, m_strProxyUserName);
        Variant::Text(password, m_strProxyPassword);
        Check(request->open(method.get(), url.get(), async.get(), user.get(), password.get()));
      } else if (m_bShowProxyAuthenticationDialog) {
        if (!prompt_) {
          m_strErrorText = kProxyCredentialsRefused;
          break;
        }
        m_bProxyAuthenticationDialogResult = ShowProxyAuthenticationDialog();
        if (m_bProxyAuthenticationDialogResult) {
          m_bProxyAuthentication = true;
          m_bShowProxyAuthenticationDialog = false;
          continue;
        }
        cancelled = true;
        break;
      } else {
        Check(request->open(method.get(), url.get(), async.get(), user.get(), password.get()));
      }
      Check(request->setRequestHeader(Bstr(L"If-Modified-Since").get(), Bstr(kIfModifiedSince).get()));
      Variant body;
      Check(request->send(body.get()));
      LONG status = 0;
      Check(request->get_status(&status));
      if (status == 407) {
        m_bShowProxyAuthenticationDialog = true;
        m_bProxyAuthentication = false;
      } else if (status == 200) {
        outcome.sBody = BodyBytes(*request.get());
        outcome.fDocument = true;
        done = true;
      } else {
        // Anything else ends the request instead of repeating it.
        Bstr statusText;
        (void)request->get_statusText(statusText.put());
        const std::wstring reason = TrimLineEnd(statusText.Text());
        // For example "The server answered with status 404 Not Found."; a failed or empty status
        // text leaves only the number.
        m_strErrorText = L"The server answered with status " + std::to_wstring(status) +
                         (reason.empty() ? L"" : L" " + reason) + L".";
        break;
      }
    }
  } catch (const RequestFailure& failure) {
    m_strErrorText = failure.text;
    outcome.fDocument = false;
    outcome.sBody.clear();
  }
  outcome.sErrorText = m_strErrorText;
  return outcome;
}

}  // namespace nalo
