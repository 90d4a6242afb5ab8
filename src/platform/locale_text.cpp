#include "platform/locale_text.h"

#include <windows.h>
#include <oleauto.h>

namespace nalo {

std::wstring LanguageName(int langId, const std::wstring& defaultValue) {
  if (langId < 0 || langId > 0xFFFF) return defaultValue;
  wchar_t buffer[MAX_PATH + 1] = {};
  const LANGID lang = static_cast<LANGID>(langId);
  // Neutral identifiers (0, user and system default) would be taken by GetLocaleInfo as the
  // user's locale; the version library names them as what they are.
  if (PRIMARYLANGID(lang) == LANG_NEUTRAL) {
    const DWORD n = ::VerLanguageNameW(lang, buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : defaultValue;
  }
  const int n = ::GetLocaleInfoW(MAKELCID(lang, SORT_DEFAULT), LOCALE_SLANGUAGE, buffer, MAX_PATH);
  if (n <= 1) return defaultValue;
  return std::wstring(buffer, static_cast<size_t>(n - 1));
}

bool ParseLocaleDateText(const std::wstring& text, double& value) {
  if (text.empty() || text.find(L'\0') != std::wstring::npos) return false;
  DATE date = 0;
  // VarDateFromStr wants a writable OLECHAR*; it does not change it.
  std::wstring copy = text;
  if (FAILED(::VarDateFromStr(copy.data(), LOCALE_USER_DEFAULT, 0, &date))) return false;
  value = date;
  return true;
}

}  // namespace nalo
